#pragma once
#include <string>

#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/Renderer.h"

namespace platform {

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
};

}  // namespace platform
