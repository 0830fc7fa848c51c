/*
 * Holds the state that pressable controls share and derives their tint from it. OnPress and
 * OnRelease set and clear the pressed flag, so an override must call the base version or IsPressed
 * and the tint go stale.
 */
#include "platform/ui/Selectable.h"

#include "platform/data/JsonReader.h"
#include "platform/data/Template.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/CanvasGroup.h"

namespace platform {

FieldPath Selectable::PathIn(const TemplateContext& context) const {
    return FieldPath(context.ResourcePath()).Key(Object().Name()).Key(TypeName());
}

void Selectable::Configure(const nlohmann::json& fields, TemplateContext& context) {
    const FieldPath path = PathIn(context);
    ReadField(fields, "interactable", interactable, path);
    ReadField(fields, "normalColor", normalColor, path);
    ReadField(fields, "pressedColor", pressedColor, path);
    ReadField(fields, "disabledColor", disabledColor, path);
}

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::AllowsInteraction(Object()); }

Color Selectable::CurrentTint() const {
    // Tested before the press, so a control disabled while held shows the disabled tint at once.
    if (!IsInteractable()) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

void Selectable::OnPress(glm::vec2) { pressed_ = true; }

void Selectable::OnDrag(glm::vec2) {}

void Selectable::OnRelease(glm::vec2, bool) { pressed_ = false; }

}  // namespace platform
