#include "platform/ui/Canvas.h"

#include <algorithm>
#include <string>

#include "platform/data/JsonReader.h"
#include "platform/scene/SceneObject.h"
#include "platform/data/Template.h"

namespace platform {
namespace {

// Never destroyed: canvases may die during static teardown, after a plain static would be gone.
std::vector<Canvas*>& LiveCanvases() {
    static auto* canvases = new std::vector<Canvas*>();
    return *canvases;
}

Canvas::Mode ParseMode(const std::string& name, const FieldPath& path) {
    if (name == "Screen") return Canvas::Mode::Screen;
    if (name == "World") return Canvas::Mode::World;
    path.Fail("unknown render mode \"" + name + "\" (Screen or World)");
}

}  // namespace

void Canvas::Configure(const nlohmann::json& fields, TemplateContext& context) {
    const FieldPath path = FieldPath(context.ResourcePath()).Key(Object().Name()).Key(kTypeName);
    std::string mode;
    ReadField(fields, "renderMode", mode, path);
    if (!mode.empty()) renderMode = ParseMode(mode, path.Key("renderMode"));
    int32_t order = sortingOrder;
    ReadField(fields, "sortingOrder", order, path);
    sortingOrder = order;
}

void Canvas::Awake() {
    auto& canvases = LiveCanvases();
    if (std::find(canvases.begin(), canvases.end(), this) == canvases.end()) canvases.push_back(this);
}

Canvas::~Canvas() { std::erase(LiveCanvases(), this); }

const std::vector<Canvas*>& Canvas::All() { return LiveCanvases(); }

}  // namespace platform
