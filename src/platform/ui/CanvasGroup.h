#pragma once
#include "platform/scene/Component.h"

namespace platform {

// A user-interface group: while `blocksRaycasts` is off, the controls below it ignore the
// pointer (presses pass through) but stay visible and keep their look; while `interactable`
// is off, they take presses without acting and are drawn disabled; `alpha` fades everything
// below it. A disabled group has no effect.
class CanvasGroup : public Component {
public:
    static constexpr const char* kTypeName = "CanvasGroup";
    bool blocksRaycasts = true;
    bool interactable = true;
    float alpha = 1.0f;
    // Reads "blocksRaycasts", "interactable", "alpha".
    void Configure(const nlohmann::json& fields, TemplateContext& context) override;
    // Whether every group from `object` up lets the pointer through.
    static bool AllowsInput(const SceneObject& object);
    // Whether every group from `object` up lets its controls act.
    static bool AllowsInteraction(const SceneObject& object);
    // The alpha of the enabled group on `object` itself; 1 without one. Drawing multiplies it
    // down the tree as it walks.
    static float OwnAlpha(const SceneObject& object);
    // The product of the alphas of every group from `object` up.
    static float AlphaOf(const SceneObject& object);
};

}  // namespace platform
