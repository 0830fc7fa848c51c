/*
 * Reads a canvas's mode and sorting order from JSON and keeps the canvas listed from Awake until
 * its destruction, for code that asks for the live canvases.
 */
#include "platform/ui/Canvas.h"

#include <array>
#include <string>
#include <utility>

#include "platform/data/Choices.h"
#include "platform/data/JsonReader.h"
#include "platform/data/Template.h"
#include "platform/scene/LiveList.h"
#include "platform/scene/SceneObject.h"

namespace platform {
namespace {

constexpr std::array<std::pair<const char*, Canvas::Mode>, 2> kModes{{
    {"Screen", Canvas::Mode::Screen},
    {"World", Canvas::Mode::World},
}};

}  // namespace

void Canvas::Configure(const nlohmann::json& fields, TemplateContext& context) {
    const FieldPath path = FieldPath(context.ResourcePath()).Key(Object().Name()).Key(kTypeName);
    std::string mode;
    ReadField(fields, "renderMode", mode, path);
    // An empty mode keeps the current renderMode instead of failing as an unknown choice.
    if (!mode.empty()) renderMode = ChoiceOf(mode, kModes, "render mode", path.Key("renderMode"));
    int32_t order = sortingOrder;
    ReadField(fields, "sortingOrder", order, path);
    sortingOrder = order;
}

void Canvas::Awake() { LiveList<Canvas>::Join(*this); }

// The list holds bare pointers, so a destroyed canvas left in it would dangle for callers of All.
Canvas::~Canvas() { LiveList<Canvas>::Leave(*this); }

const std::vector<Canvas*>& Canvas::All() { return LiveList<Canvas>::All(); }

}  // namespace platform
