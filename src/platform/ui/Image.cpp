/*
 * Reads a picture's settings from JSON and answers what a drawer needs to know: the colour to use
 * and the part of the rectangle to cover.
 */
#include "platform/ui/Image.h"

#include <array>
#include <utility>

#include "platform/data/Choices.h"
#include "platform/data/JsonReader.h"
#include "platform/data/Template.h"
#include "platform/render/SpriteCache.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Selectable.h"

namespace platform {
namespace {

constexpr std::array<std::pair<const char*, FillMethod>, 3> kFillMethods{{
    {"Horizontal", FillMethod::Horizontal},
    {"Vertical", FillMethod::Vertical},
    {"Radial360", FillMethod::Radial360},
}};

// Adding 127 rounds to the nearest step, and the product is computed as int, so it cannot
// overflow. White leaves the other factor unchanged; 128 times 128 gives 16511 / 255, which is 64.
uint8_t Times(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }

Color Times(Color a, Color b) { return {Times(a.r, b.r), Times(a.g, b.g), Times(a.b, b.b), Times(a.a, b.a)}; }

}  // namespace

void Image::Configure(const nlohmann::json& fields, TemplateContext& context) {
    const FieldPath path = FieldPath(context.ResourcePath()).Key(Object().Name()).Key(kTypeName);
    ReadField(fields, "sprite", sprite, path);
    ReadField(fields, "color", color, path);
    ReadField(fields, "fillAmount", fillAmount, path);
    ReadField(fields, "preserveAspect", preserveAspect, path);
    ReadField(fields, "raycastTarget", raycastTarget, path);
    std::string method;
    ReadField(fields, "fillMethod", method, path);
    if (!method.empty()) fillMethod = ChoiceOf(method, kFillMethods, "fill method", path.Key("fillMethod"));
}

Color Image::DrawColor(float groupAlpha) const {
    const Selectable* control = Object().GetComponent<Selectable>();
    // A disabled control contributes no tint, so the image falls back to its plain colour.
    const Color tinted = control != nullptr && control->Enabled() ? Times(color, control->CurrentTint()) : color;
    return tinted.Faded(groupAlpha);
}

FRect Image::CoveredRect(FRect rect, glm::vec2 pivotInRect, SpriteCache& sprites) const {
    if (!preserveAspect) return rect;
    const float aspect = sprites.Aspect(sprite);
    FRect fitted = rect;
    // Too wide: the height stays and the spare width is shared out by the pivot. A 200 by 100
    // rectangle with aspect 1 becomes 100 wide, and a pivot of 0.5 moves x by 50.
    if (rect.w > rect.h * aspect) {
        fitted.w = rect.h * aspect;
        fitted.x += (rect.w - fitted.w) * pivotInRect.x;
    } else {
        fitted.h = rect.w / aspect;
        fitted.y += (rect.h - fitted.h) * pivotInRect.y;
    }
    return fitted;
}

}  // namespace platform
