/*
 * Fills a label's fields from its template, translating the alignment word into its enum value
 * through a fixed table.
 */
#include "platform/ui/Text.h"

#include <array>
#include <utility>

#include "platform/data/Choices.h"
#include "platform/data/JsonReader.h"
#include "platform/data/Template.h"
#include "platform/scene/SceneObject.h"

namespace platform {
namespace {

constexpr std::array<std::pair<const char*, TextAlign>, 3> kAlignments{{
    {"Left", TextAlign::Left},
    {"Center", TextAlign::Center},
    {"Right", TextAlign::Right},
}};

}  // namespace

void Text::Configure(const nlohmann::json& fields, TemplateContext& context) {
    const FieldPath path = FieldPath(context.ResourcePath()).Key(Object().Name()).Key(kTypeName);
    ReadField(fields, "text", text, path);
    ReadField(fields, "key", key, path);
    ReadField(fields, "fontSize", fontSize, path);
    ReadField(fields, "color", color, path);
    ReadField(fields, "opacity", opacity, path);
    ReadField(fields, "bold", bold, path);
    // Read as a word first, since the enum value needs a lookup. If the word stays empty, the
    // lookup is skipped and alignment keeps the value it had.
    std::string align;
    ReadField(fields, "alignment", align, path);
    if (!align.empty()) alignment = ChoiceOf(align, kAlignments, "alignment", path.Key("alignment"));
}

}  // namespace platform
