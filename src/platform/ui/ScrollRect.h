#pragma once
#include <glm/vec2.hpp>

#include "platform/ui/Selectable.h"

namespace platform {

class RectTransform;

// A scroll view: dragging inside its rectangle moves the content object along the enabled
// axes, and the mouse wheel moves it up and down. On an axis where the content is larger than
// the view it never leaves a gap at either edge; where it is not larger it stays put. What
// lies outside the rectangle is not drawn and takes no presses. The clamping assumes the view
// is not turned.
//
// An optional indicator shows that more lies above or below: a thin bar whose vertical anchors
// the view sets to the part of the content in view, as a share of the bar's parent's height
// (a bar inside the view runs along the view's side); it is hidden while the whole content is
// in view, and on a view that does not scroll vertically.
class ScrollRect : public Selectable {
public:
    static constexpr const char* kTypeName = "ScrollRect";
    // Canvas pixels the content moves for one notch of the wheel: a step a reader can follow.
    static constexpr float kWheelStepPixels = 100.0f;

    SceneObject* content = nullptr;
    SceneObject* indicator = nullptr;
    bool horizontal = false;
    bool vertical = true;

    // Reads "content" and "indicator" (paths in the template to objects with a RectTransform),
    // "horizontal", "vertical", besides the Selectable fields.
    void Configure(const nlohmann::json& fields, TemplateContext& context) override;
    // Remembers where the content starts, for ResetPosition, and lays the indicator out.
    void Awake() override;
    void OnPress(glm::vec2 canvasPoint) override;
    void OnDrag(glm::vec2 canvasPoint) override;
    // Moves a vertical view's content by `notches` turns of the wheel, positive away from the
    // player (showing what lies above), as far as the edges allow. A drag under way holds the
    // content where the pointer has it.
    void OnWheel(float notches);
    // Moves the content back to its start.
    void ResetPosition();

protected:
    const char* TypeName() const override { return kTypeName; }

private:
    RectTransform* ContentRect() const;
    // Pushes the content back over the view where it left a gap.
    void Clamp(RectTransform& contentRect) const;
    void ShowIndicator() const;

    glm::vec2 homePosition_{0.0f};
    glm::vec2 pressPoint_{0.0f};
    glm::vec2 contentStart_{0.0f};
};

}  // namespace platform
