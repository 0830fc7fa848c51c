/*
 * Works out how the groups on an object and its ancestors combine. The two input questions share
 * one upward walk and are answered no by the first enabled group that refuses, while alpha is
 * multiplied along the same path.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/data/JsonReader.h"
#include "platform/data/Template.h"
#include "platform/scene/SceneObject.h"

namespace platform {
namespace {

// Whether `holds` is true of every enabled group on `object` and its ancestors.
template <typename Predicate>
bool EveryGroupAbove(const SceneObject& object, Predicate holds) {
    for (const SceneObject* o = &object; o != nullptr; o = o->Parent()) {
        const CanvasGroup* group = o->GetComponent<CanvasGroup>();
        // A disabled group is skipped, not treated as the end of the walk, so groups above it
        // still count.
        if (group != nullptr && group->Enabled() && !holds(*group)) return false;
    }
    return true;
}

}  // namespace

void CanvasGroup::Configure(const nlohmann::json& fields, TemplateContext& context) {
    const FieldPath path = FieldPath(context.ResourcePath()).Key(Object().Name()).Key(kTypeName);
    ReadField(fields, "blocksRaycasts", blocksRaycasts, path);
    ReadField(fields, "interactable", interactable, path);
    ReadField(fields, "alpha", alpha, path);
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(alpha >= 0.0f && alpha <= 1.0f)) path.Key("alpha").Fail("expected a number from 0 to 1");
}

bool CanvasGroup::AllowsInput(const SceneObject& object) {
    return EveryGroupAbove(object, [](const CanvasGroup& group) { return group.blocksRaycasts; });
}

bool CanvasGroup::AllowsInteraction(const SceneObject& object) {
    return EveryGroupAbove(object, [](const CanvasGroup& group) { return group.interactable; });
}

float CanvasGroup::OwnAlpha(const SceneObject& object) {
    const CanvasGroup* group = object.GetComponent<CanvasGroup>();
    return group != nullptr && group->Enabled() ? group->alpha : 1.0f;
}

float CanvasGroup::AlphaOf(const SceneObject& object) {
    float alpha = 1.0f;
    // Nested fades compound: a group at 0.5 under a parent at 0.5 gives 0.25.
    for (const SceneObject* o = &object; o != nullptr; o = o->Parent()) alpha *= OwnAlpha(*o);
    return alpha;
}

}  // namespace platform
