#pragma once
#include <string>

#include "platform/render/Color.h"
#include "platform/render/TextRenderer.h"
#include "platform/scene/Component.h"

namespace platform {

// A UTF-8 label drawn into its object's RectTransform, centred in its height; lines break
// only at '\n'.
class Text : public Component {
public:
    static constexpr const char* kTypeName = "Text";

    std::string text;
    // Names the words in the game's string table that `text` is filled from; empty for a label
    // the game writes itself.
    std::string key;
    float fontSize = 14.0f;
    Color color;
    // Multiplies the colour's alpha: 0 hides the label, 1 shows it as coloured.
    float opacity = 1.0f;
    TextAlign alignment = TextAlign::Left;
    bool bold = false;

    // Reads "text", "key", "fontSize", "color", "opacity", "alignment" ("Left", "Center", "Right")
    // and "bold".
    void Configure(const nlohmann::json& fields, TemplateContext& context) override;

    // The colour to draw with: `color` faded by `opacity` and by the groups above.
    Color DrawColor(float groupAlpha) const { return color.Faded(opacity * groupAlpha); }
};

}  // namespace platform
