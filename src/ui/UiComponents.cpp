#include "ui/UiComponents.h"

#include "platform/Template.h"
#include "ui/BootUI.h"
#include "ui/GamUI.h"

void RegisterUiComponents() {
    platform::ComponentRegistry::Register<BootUI>();
    platform::ComponentRegistry::Register<GamUI>();
}
