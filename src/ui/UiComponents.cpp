/*
 * Registers the component types of the interface with the platform's registry in a single call, so
 * that templates can refer to them.
 */
#include "ui/UiComponents.h"

#include "battle/EarnUI.h"
#include "platform/data/Template.h"
#include "ui/BootUI.h"
#include "ui/ComUI.h"
#include "ui/GamUI.h"
#include "ui/GuideUI.h"
#include "ui/InstallUI.h"
#include "ui/ItemShowUI.h"
#include "ui/SaveNoticeUI.h"
#include "ui/SellUI.h"
#include "ui/TurntableUI.h"
#include "ui/UnlockUI.h"

// Only types are handed over and no screen is built here. A new component that a template is to
// name needs its own line in this list, beside its include above.
void RegisterUiComponents() {
    platform::ComponentRegistry::Register<BootUI>();
    platform::ComponentRegistry::Register<GamUI>();
    platform::ComponentRegistry::Register<ComUI>();
    platform::ComponentRegistry::Register<TurntableUI>();
    platform::ComponentRegistry::Register<ItemShowUI>();
    platform::ComponentRegistry::Register<UnlockUI>();
    platform::ComponentRegistry::Register<InstallUI>();
    platform::ComponentRegistry::Register<GuideUI>();
    platform::ComponentRegistry::Register<SaveNoticeUI>();
    platform::ComponentRegistry::Register<SellUI>();
    // The earnings label is a world-space piece of interface.
    platform::ComponentRegistry::Register<EarnUI>();
}
