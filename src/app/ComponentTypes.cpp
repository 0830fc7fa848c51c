#include "app/ComponentTypes.h"

#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Template.h"
#include "platform/Text.h"

void RegisterComponentTypes() {
    using platform::ComponentRegistry;
    ComponentRegistry::Register<platform::RectTransform>();
    ComponentRegistry::Register<platform::Image>();
    ComponentRegistry::Register<platform::Text>();
}
