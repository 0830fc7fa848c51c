/*
 * Fills a world picture's fields from template data and keeps track of the pictures that are
 * alive. Configure only reads and checks values; Awake puts the object in the shared list that All
 * hands out, and the destructor takes it off again.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/data/JsonReader.h"
#include "platform/data/Template.h"
#include "platform/scene/LiveList.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace platform {

void SpriteRenderer::Configure(const nlohmann::json& fields, TemplateContext& context) {
    const FieldPath path = FieldPath(context.ResourcePath()).Key(Object().Name()).Key(kTypeName);
    ReadField(fields, "sprite", sprite, path);
    ReadField(fields, "height", height, path);
    ReadField(fields, "color", color, path);
    ReadField(fields, "pivot", pivot, path);
    ReadField(fields, "flat", flat, path);
    ReadField(fields, "sortingOffset", sortingOffset, path);
    ReadField(fields, "rotation", rotationDegrees, path);
    // Read through an int32_t that starts at the present value, so a value ReadField leaves alone
    // is written back unchanged.
    int32_t order = sortingOrder;
    ReadField(fields, "sortingOrder", order, path);
    sortingOrder = order;
    ReadField(fields, "raisedSprite", raisedSprite, path);
    int32_t raised = raisedOrder;
    ReadField(fields, "raisedOrder", raised, path);
    raisedOrder = raised;
    // Negated so that NaN fails too; 0 passes.
    if (!(height >= 0.0f)) path.Key("height").Fail("expected a height of 0 or more");
}

void SpriteRenderer::Awake() { LiveList<SpriteRenderer>::Join(*this); }

// The list holds plain pointers, so the object has to leave it before its memory goes.
SpriteRenderer::~SpriteRenderer() { LiveList<SpriteRenderer>::Leave(*this); }

const std::vector<SpriteRenderer*>& SpriteRenderer::All() { return LiveList<SpriteRenderer>::All(); }

}  // namespace platform
