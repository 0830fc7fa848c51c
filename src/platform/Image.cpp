/*
 * Fills an image's settings from JSON and turns the fill method's name into its enum value through
 * a small table. The field path built first goes along with the reads, so an error can name the
 * object and field concerned.
 */
#include "platform/Image.h"

#include <array>
#include <utility>

#include "platform/JsonReader.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"

namespace platform {
namespace {

constexpr std::array<std::pair<const char*, FillMethod>, 3> kFillMethods{{
    {"Horizontal", FillMethod::Horizontal},
    {"Vertical", FillMethod::Vertical},
    {"Radial360", FillMethod::Radial360},
}};

FillMethod ParseFillMethod(const std::string& name, const FieldPath& path) {
    for (const auto& [known, method] : kFillMethods) {
        if (name == known) return method;
    }
    // Nothing is returned after this call, so Fail must not come back; its message repeats the
    // table's names by hand.
    path.Fail("unknown fill method \"" + name + "\" (Horizontal, Vertical or Radial360)");
}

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
    // An empty name keeps the fill method already set instead of failing the lookup.
    if (!method.empty()) fillMethod = ParseFillMethod(method, path.Key("fillMethod"));
}

}  // namespace platform
