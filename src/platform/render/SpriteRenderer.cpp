#include "platform/render/SpriteRenderer.h"

#include <algorithm>

#include "platform/data/JsonReader.h"
#include "platform/ui/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/data/Template.h"

namespace platform {
namespace {

// Never destroyed: sprite renderers may die during static teardown, after a plain static would be gone.
std::vector<SpriteRenderer*>& LiveSpriteRenderers() {
    static auto* renderers = new std::vector<SpriteRenderer*>();
    return *renderers;
}

}  // namespace

void SpriteRenderer::Configure(const nlohmann::json& fields, TemplateContext& context) {
    const FieldPath path = FieldPath(context.ResourcePath()).Key(Object().Name()).Key(kTypeName);
    ReadField(fields, "sprite", sprite, path);
    ReadField(fields, "height", height, path);
    ReadField(fields, "color", color, path);
    ReadField(fields, "pivot", pivot, path);
    ReadField(fields, "flat", flat, path);
    ReadField(fields, "sortingOffset", sortingOffset, path);
    ReadField(fields, "rotation", rotationDegrees, path);
    if (!(height >= 0.0f)) path.Key("height").Fail("expected a height of 0 or more");
}

void SpriteRenderer::Awake() {
    auto& renderers = LiveSpriteRenderers();
    if (std::find(renderers.begin(), renderers.end(), this) == renderers.end()) renderers.push_back(this);
}

SpriteRenderer::~SpriteRenderer() { std::erase(LiveSpriteRenderers(), this); }

const std::vector<SpriteRenderer*>& SpriteRenderer::All() { return LiveSpriteRenderers(); }

}  // namespace platform
