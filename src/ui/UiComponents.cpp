#include "ui/UiComponents.h"

#include "battle/EarnUI.h"
#include "platform/Template.h"
#include "ui/BootUI.h"
#include "ui/ComUI.h"
#include "ui/GamUI.h"
#include "ui/TurntableUI.h"

void RegisterUiComponents() {
    platform::ComponentRegistry::Register<BootUI>();
    platform::ComponentRegistry::Register<GamUI>();
    platform::ComponentRegistry::Register<ComUI>();
    platform::ComponentRegistry::Register<TurntableUI>();
    // The earnings label is a world-space piece of interface.
    platform::ComponentRegistry::Register<EarnUI>();
}
