/*
 * Registers the engine's component types with ComponentRegistry, one call for each. Nothing here
 * runs by itself: the types become known when the function is called, so that call has to come
 * before anything looks them up.
 */
#include "platform/data/PlatformComponents.h"

#include "platform/data/Template.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

// Defined outside the namespace, as its header declares it.
void RegisterPlatformComponents() {
    using platform::ComponentRegistry;
    // A new component type needs its header above and a line here. A misspelt type fails to
    // compile, but a forgotten line does not: the type is just not registered by this function.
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
