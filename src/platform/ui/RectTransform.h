#pragma once
#include <glm/vec2.hpp>

#include "platform/data/JsonReader.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Component.h"

namespace platform {

// Where a rectangle lies on the canvas: `origin` is its pivot in canvas pixels (y down);
// `size` and `pivot` are in its own units, `scale` and `degrees` (counter-clockwise) are
// accumulated from the canvas down.
struct CanvasFrame {
    glm::vec2 origin{0.0f};
    glm::vec2 size{0.0f};
    glm::vec2 pivot{0.5f};
    glm::vec2 scale{1.0f};
    float degrees = 0.0f;

    // The whole 720 x 1280 canvas.
    static CanvasFrame Canvas();
    // The rectangle before its turn about the pivot, in canvas pixels.
    FRect Rect() const;
    // The pivot as a fraction of Rect(), y down, as the renderer turns about it.
    glm::vec2 PivotInRect() const;
    // A canvas point in this frame's own units, measured from the pivot, y up.
    glm::vec2 ToLocal(glm::vec2 canvasPoint) const;
};

// Unity-style layout of a user-interface rectangle inside its parent's: the fields keep
// Unity's meaning (y up: anchor y 0 is the parent's bottom edge, a positive anchoredPosition.y
// moves up); the results are canvas pixels, (0, 0) top-left, y down. The object's local
// scale and its turn about the axis into the screen apply about the pivot.
class RectTransform : public Component {
public:
    static constexpr const char* kTypeName = "RectTransform";

    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};

    // Reads "anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta" ([x, y] each).
    void Configure(const nlohmann::json& fields, TemplateContext& context) override;

    // The frame that `object` lays out in: its nearest ancestor's RectTransform (objects
    // without one in between pass it through), or the canvas at the top.
    static CanvasFrame FrameAbove(const SceneObject& object);
    // The frame inside FrameAbove(its object).
    CanvasFrame Frame() const;
    // The frame inside a parent frame already known (a walk down the tree).
    CanvasFrame FrameIn(const CanvasFrame& parent) const;
    // The rectangle on the canvas before any turn.
    FRect CanvasRect() const { return Frame().Rect(); }
    // Whether a canvas point lies inside the rectangle as drawn, turns included.
    bool Contains(glm::vec2 canvasPoint) const;
};

}  // namespace platform
