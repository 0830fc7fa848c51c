#pragma once
#include <string>

#include "platform/render/Color.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Component.h"

namespace platform {

class SpriteCache;

// A picture drawn into its object's RectTransform: tinted by `color`, cut to `fillAmount` by
// `fillMethod`. Without a sprite it is a plain rectangle of its colour.
class Image : public Component {
public:
    static constexpr const char* kTypeName = "Image";

    std::string sprite;
    Color color;
    float fillAmount = 1.0f;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Fit the picture inside the rectangle keeping its proportions, placed by the pivot.
    bool preserveAspect = false;
    // Whether a press on the image reaches the controls under the pointer.
    bool raycastTarget = true;

    // Reads "sprite", "color", "fillAmount", "fillMethod" ("Horizontal", "Vertical",
    // "Radial360"), "preserveAspect" and "raycastTarget".
    void Configure(const nlohmann::json& fields, TemplateContext& context) override;

    // The colour to draw with: `color` times the tint of a control on the same object, faded
    // by the groups above (`groupAlpha`).
    Color DrawColor(float groupAlpha) const;
    // The part of `rect` (y down) the picture covers: all of it, or with preserveAspect the
    // largest part of the picture's proportions, placed by `pivotInRect` (fractions, y down).
    FRect CoveredRect(FRect rect, glm::vec2 pivotInRect, SpriteCache& sprites) const;
};

}  // namespace platform
