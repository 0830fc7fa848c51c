/*
 * Registers this layer's component types with the component registry, one explicit call for each
 * type. None of these registrations happens until the function is called, so it has to run before
 * anything looks these types up in the registry.
 */
#include "platform/PlatformComponents.h"

#include "platform/Animator.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/CanvasGroup.h"
#include "platform/Collider.h"
#include "platform/Image.h"
#include "platform/ParticleEffect.h"
#include "platform/RectTransform.h"
#include "platform/ScrollRect.h"
#include "platform/SpriteRenderer.h"
#include "platform/Template.h"
#include "platform/Text.h"
#include "platform/Toggle.h"
#include "platform/ToggleGroup.h"

// Direct calls also keep the linker from dropping a registration, as it can with a
// self-registering object file in a static library that nothing refers to.
void RegisterPlatformComponents() {
    using platform::ComponentRegistry;
    ComponentRegistry::Register<platform::RectTransform>();
    ComponentRegistry::Register<platform::Image>();
    ComponentRegistry::Register<platform::Text>();
    ComponentRegistry::Register<platform::Camera>();
    ComponentRegistry::Register<platform::SphereCollider>();
    ComponentRegistry::Register<platform::BoxCollider>();
    ComponentRegistry::Register<platform::CanvasGroup>();
    ComponentRegistry::Register<platform::Canvas>();
    ComponentRegistry::Register<platform::Button>();
    ComponentRegistry::Register<platform::Toggle>();
    ComponentRegistry::Register<platform::ToggleGroup>();
    ComponentRegistry::Register<platform::ScrollRect>();
    ComponentRegistry::Register<platform::SpriteRenderer>();
    ComponentRegistry::Register<platform::Animator>();
    ComponentRegistry::Register<platform::ParticleEffect>();
}
