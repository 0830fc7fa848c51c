#pragma once
#include <glm/vec2.hpp>

#include "platform/ui/Selectable.h"

namespace platform {

class RectTransform;

// A scroll view: dragging inside its rectangle moves the content object along the enabled
// axes. On an axis where the content is larger than the view it never leaves a gap at either
// edge; where it is not larger it stays put. What lies outside the rectangle is not drawn and
// takes no presses. The clamping assumes the view is not turned.
class ScrollRect : public Selectable {
public:
    static constexpr const char* kTypeName = "ScrollRect";
    SceneObject* content = nullptr;
    bool horizontal = false;
    bool vertical = true;

    // Reads "content" (a path in the template to an object with a RectTransform),
    // "horizontal", "vertical", besides the Selectable fields.
    void Configure(const nlohmann::json& fields, TemplateContext& context) override;
    // Remembers where the content starts, for ResetPosition.
    void Awake() override;
    void OnPress(glm::vec2 canvasPoint) override;
    void OnDrag(glm::vec2 canvasPoint) override;
    // Moves the content back to its start.
    void ResetPosition();

protected:
    const char* TypeName() const override { return kTypeName; }

private:
    RectTransform* ContentRect() const;
    // Pushes the content back over the view where it left a gap.
    void Clamp(RectTransform& contentRect) const;

    glm::vec2 homePosition_{0.0f};
    glm::vec2 pressPoint_{0.0f};
    glm::vec2 contentStart_{0.0f};
};

}  // namespace platform
