#pragma once
#include <glm/vec2.hpp>

#include "platform/render/Color.h"
#include "platform/scene/Component.h"

namespace platform {

class FieldPath;

// A user-interface control the pointer can press: a button, a toggle, a scroll view. Its
// picture on the same object is tinted by its state (normal, pressed, disabled).
class Selectable : public Component {
public:
    bool interactable = true;
    Color normalColor = Color::White();
    Color pressedColor{200, 200, 200, 255};
    Color disabledColor{128, 128, 128, 200};

    // Reads "interactable", "normalColor", "pressedColor", "disabledColor".
    void Configure(const nlohmann::json& fields, TemplateContext& context) override;

    // Interactable, inside groups that are all interactable. Whether the pointer reaches it
    // at all is the groups' input flag (CanvasGroup::AllowsInput), which leaves its look alone.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed_; }
    // The tint the control's own picture is drawn with now.
    Color CurrentTint() const;

    // Pointer events, delivered by the engine's pointer input.
    virtual void OnPress(glm::vec2 canvasPoint);
    virtual void OnDrag(glm::vec2 canvasPoint);
    // `inside`: whether the release is over this control.
    virtual void OnRelease(glm::vec2 canvasPoint, bool inside);

protected:
    // The registered type name, for error messages.
    virtual const char* TypeName() const = 0;
    // Where this control's fields sit in its template, for error messages.
    FieldPath PathIn(const TemplateContext& context) const;

private:
    bool pressed_ = false;
};

}  // namespace platform
