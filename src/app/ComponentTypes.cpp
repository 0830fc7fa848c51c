/*
 * Gathers the registrations of four modules into one call, which GameSession makes before it
 * instantiates the start scene.
 */
#include "app/ComponentTypes.h"

#include "battle/BattleComponents.h"
#include "core/Entry.h"
#include "platform/data/PlatformComponents.h"
#include "platform/data/Template.h"
#include "ui/UiComponents.h"

void RegisterComponentTypes() {
    RegisterPlatformComponents();
    platform::ComponentRegistry::Register<Entry>();
    RegisterBattleComponents();
    RegisterUiComponents();
}
