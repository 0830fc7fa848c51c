/*
 * Turns anchor-based layout fields into canvas positions and tests points against the result.
 * Frame takes the nearest ancestor's frame from FrameAbove, which recurses up to the canvas, and
 * FrameIn adds one level to it, so scales multiply and turns add on the way down. Nothing is
 * cached: a changed field shows in the next call, and every such call climbs the ancestors again.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include <glm/trigonometric.hpp>

#include "platform/data/JsonReader.h"
#include "platform/data/Template.h"
#include "platform/scene/SceneObject.h"

namespace platform {
namespace {

// The object's turn about the axis into the screen, counter-clockwise in degrees.
float TurnDegrees(const SceneObject& object) {
    // Measures where the local x axis ends up: a quarter turn sends it to (0, 1), which gives 90.
    const glm::vec3 right = object.LocalRotation() * glm::vec3(1.0f, 0.0f, 0.0f);
    return glm::degrees(std::atan2(right.y, right.x));
}

// A y-up offset in a frame's units, turned counter-clockwise, as a y-down canvas offset.
glm::vec2 ToScreen(glm::vec2 local, float degrees) {
    const float radians = glm::radians(degrees);
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // With y flipped the turn's sine signs flip too: (10, 0) at 90 degrees becomes (0, -10), which
    // is up on the canvas.
    const glm::vec2 down{local.x, -local.y};
    return {down.x * c + down.y * s, -down.x * s + down.y * c};
}

const RectTransform* NearestAncestorRect(const SceneObject& object) {
    for (const SceneObject* above = object.Parent(); above != nullptr; above = above->Parent()) {
        if (const auto* rect = above->GetComponent<RectTransform>()) return rect;
    }
    return nullptr;
}

}  // namespace

CanvasFrame CanvasFrame::Canvas() {
    const glm::vec2 size{Renderer::kCanvasWidth, Renderer::kCanvasHeight};
    return {size * 0.5f, size, glm::vec2(0.5f), glm::vec2(1.0f), 0.0f};
}

FRect CanvasFrame::Rect() const {
    const float left = -pivot.x * size.x * scale.x;
    const float right = (1.0f - pivot.x) * size.x * scale.x;
    const float top = -(1.0f - pivot.y) * size.y * scale.y;
    const float bottom = pivot.y * size.y * scale.y;
    // A negative scale swaps the edges, hence min and abs: width 100, pivot 0.25 and scale -1 give
    // left 25 and right -75, so the rectangle starts 75 before the origin and is still 100 wide.
    return {origin.x + std::min(left, right), origin.y + std::min(top, bottom), std::abs(right - left),
            std::abs(bottom - top)};
}

glm::vec2 CanvasFrame::PivotInRect() const {
    const FRect rect = Rect();
    return {rect.w > 0.0f ? (origin.x - rect.x) / rect.w : 0.5f, rect.h > 0.0f ? (origin.y - rect.y) / rect.h : 0.5f};
}

glm::vec2 CanvasFrame::ToLocal(glm::vec2 canvasPoint) const {
    const float radians = glm::radians(degrees);
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const glm::vec2 d = canvasPoint - origin;
    // Undoes the turn of ToScreen; the flip and the division by scale follow, so neither scale may
    // be zero.
    const glm::vec2 upright{d.x * c - d.y * s, d.x * s + d.y * c};
    return glm::vec2(upright.x, -upright.y) / scale;
}

void RectTransform::Configure(const nlohmann::json& fields, TemplateContext& context) {
    const FieldPath path = FieldPath(context.ResourcePath()).Key(Object().Name()).Key(kTypeName);
    ReadField(fields, "anchorMin", anchorMin, path);
    ReadField(fields, "anchorMax", anchorMax, path);
    ReadField(fields, "pivot", pivot, path);
    ReadField(fields, "anchoredPosition", anchoredPosition, path);
    ReadField(fields, "sizeDelta", sizeDelta, path);
}

CanvasFrame RectTransform::FrameAbove(const SceneObject& object) {
    const RectTransform* parent = NearestAncestorRect(object);
    return parent != nullptr ? parent->Frame() : CanvasFrame::Canvas();
}

CanvasFrame RectTransform::Frame() const { return FrameIn(FrameAbove(Object())); }

CanvasFrame RectTransform::FrameIn(const CanvasFrame& parent) const {
    // The parent's lower-left corner measured from its pivot, y up. For a parent 200 wide with
    // pivot 0.5 this is -100; anchors 0 and 1 with pivot 0.5 then put the reference at 0, and a
    // sizeDelta of -20 makes the width 180.
    const glm::vec2 parentMin = -parent.size * parent.pivot;
    const glm::vec2 anchorSpan = anchorMax - anchorMin;
    const glm::vec2 reference = parentMin + parent.size * (anchorMin + anchorSpan * pivot) + anchoredPosition;
    CanvasFrame frame;
    frame.origin = parent.origin + ToScreen(parent.scale * reference, parent.degrees);
    frame.size = anchorSpan * parent.size + sizeDelta;
    frame.pivot = pivot;
    // The object's own scale and turn enter only after its origin is placed, so they act about its
    // pivot and reach its children, but do not move it.
    frame.scale = parent.scale * glm::vec2(Object().LocalScale());
    frame.degrees = parent.degrees + TurnDegrees(Object());
    return frame;
}

bool RectTransform::Contains(glm::vec2 canvasPoint) const {
    const CanvasFrame frame = Frame();
    if (frame.scale.x == 0.0f || frame.scale.y == 0.0f) return false;
    // Adding pivot times size measures from the lower-left corner instead of the pivot. All four
    // edges count as inside.
    const glm::vec2 local = frame.ToLocal(canvasPoint) + frame.pivot * frame.size;
    return local.x >= 0.0f && local.y >= 0.0f && local.x <= frame.size.x && local.y <= frame.size.y;
}

}  // namespace platform
