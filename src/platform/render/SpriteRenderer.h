#pragma once
#include <glm/vec2.hpp>

#include <string>
#include <vector>

#include "platform/render/Color.h"
#include "platform/scene/Component.h"

namespace platform {

// A picture in the world: upright and facing the camera (a billboard) at its object's world
// position, or lying flat in the object's x-z plane (shadows, rings). `height` is in world
// units, scaled by the object's lossy scale; the width follows the picture's proportions.
class SpriteRenderer : public Component {
public:
    static constexpr const char* kTypeName = "SpriteRenderer";

    std::string sprite;
    float height = 0.5f;
    Color color;
    // The point of the picture that sits on the object's position, as a fraction, y down:
    // (0.5, 1) is the bottom centre (where a figure stands).
    glm::vec2 pivot{0.5f, 1.0f};
    bool flat = false;
    // Moves the picture this far toward the camera when sorting, so that a figure's parts keep
    // their order (a shadow behind the body, a bar in front).
    float sortingOffset = 0.0f;
    // Pictures of a higher order are drawn after every picture of a lower one, whatever their
    // depth; within one order, farthest first.
    int sortingOrder = 0;
    // A second picture of a billboard, drawn in the same frame (place, size, turn and tint) but
    // in its own order: a mark painted on the picture that must stay readable over its
    // neighbours. None when empty.
    std::string raisedSprite;
    int raisedOrder = 0;
    // Turn of the picture in its own plane, degrees clockwise (animations set it).
    float rotationDegrees = 0.0f;

    // Reads "sprite", "height", "color", "pivot", "flat", "sortingOffset", "sortingOrder",
    // "rotation", "raisedSprite", "raisedOrder".
    void Configure(const nlohmann::json& fields, TemplateContext& context) override;
    void Awake() override;
    ~SpriteRenderer() override;

    // Every live sprite renderer, in the order made.
    static const std::vector<SpriteRenderer*>& All();
};

}  // namespace platform
