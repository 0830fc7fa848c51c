#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <string>

#include "platform/data/JsonReader.h"
#include "platform/data/Template.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace platform {
namespace {

// How far (in canvas pixels, along one axis) the content must move so that it covers the
// view; 0 when it already does.
float GapShift(float contentMin, float contentMax, float viewMin, float viewMax) {
    if (contentMin > viewMin) return viewMin - contentMin;
    if (contentMax < viewMax) return viewMax - contentMax;
    return 0.0f;
}

// Reads the field `key`, a path in the template, and binds `target` to the object there once
// the tree exists; that object must have a RectTransform.
void ReadRectReference(const nlohmann::json& fields, const char* key, SceneObject*& target, const FieldPath& path,
                       TemplateContext& context) {
    if (!fields.contains(key)) return;
    std::string targetPath;
    ReadField(fields, key, targetPath, path);
    context.Reference(targetPath, [&target, at = path.Key(key), targetPath](SceneObject& found) {
        if (found.GetComponent<RectTransform>() == nullptr) at.Fail("no RectTransform on \"" + targetPath + "\"");
        target = &found;
    });
}

}  // namespace

void ScrollRect::Configure(const nlohmann::json& fields, TemplateContext& context) {
    Selectable::Configure(fields, context);
    const FieldPath path = PathIn(context);
    ReadField(fields, "horizontal", horizontal, path);
    ReadField(fields, "vertical", vertical, path);
    ReadRectReference(fields, "content", content, path, context);
    ReadRectReference(fields, "indicator", indicator, path, context);
}

void ScrollRect::Awake() {
    if (const RectTransform* rect = ContentRect()) homePosition_ = rect->anchoredPosition;
    ShowIndicator();
}

void ScrollRect::OnPress(glm::vec2 canvasPoint) {
    Selectable::OnPress(canvasPoint);
    pressPoint_ = canvasPoint;
    if (const RectTransform* rect = ContentRect()) contentStart_ = rect->anchoredPosition;
}

void ScrollRect::OnDrag(glm::vec2 canvasPoint) {
    RectTransform* rect = ContentRect();
    if (rect == nullptr) return;
    // The pointer's travel in the units of the content's anchoredPosition (y up).
    const CanvasFrame parent = RectTransform::FrameAbove(*content);
    glm::vec2 travel = parent.ToLocal(canvasPoint) - parent.ToLocal(pressPoint_);
    if (!horizontal) travel.x = 0.0f;
    if (!vertical) travel.y = 0.0f;
    rect->anchoredPosition = contentStart_ + travel;
    Clamp(*rect);
    ShowIndicator();
}

void ScrollRect::OnWheel(float notches) {
    RectTransform* rect = ContentRect();
    if (rect == nullptr || !vertical || IsPressed()) return;
    const CanvasFrame parent = RectTransform::FrameAbove(*content);
    if (parent.scale.y == 0.0f) return;
    contentStart_ = rect->anchoredPosition;
    // Showing what lies above moves the content down: anchoredPosition.y grows upwards.
    rect->anchoredPosition.y -= notches * kWheelStepPixels / parent.scale.y;
    Clamp(*rect);
    ShowIndicator();
}

void ScrollRect::ResetPosition() {
    if (RectTransform* rect = ContentRect()) rect->anchoredPosition = homePosition_;
    ShowIndicator();
}

RectTransform* ScrollRect::ContentRect() const {
    return content != nullptr ? content->GetComponent<RectTransform>() : nullptr;
}

void ScrollRect::Clamp(RectTransform& contentRect) const {
    const RectTransform* viewRect = Object().GetComponent<RectTransform>();
    if (viewRect == nullptr) return;
    const CanvasFrame parent = RectTransform::FrameAbove(*content);
    if (parent.scale.x == 0.0f || parent.scale.y == 0.0f) return;
    const FRect view = viewRect->CanvasRect();
    const FRect shown = contentRect.FrameIn(parent).Rect();
    glm::vec2& position = contentRect.anchoredPosition;
    if (horizontal) {
        position.x = shown.w > view.w
                         ? position.x + GapShift(shown.x, shown.x + shown.w, view.x, view.x + view.w) / parent.scale.x
                         : contentStart_.x;
    }
    if (vertical) {
        // Canvas y grows downwards, anchoredPosition.y upwards.
        position.y = shown.h > view.h
                         ? position.y - GapShift(shown.y, shown.y + shown.h, view.y, view.y + view.h) / parent.scale.y
                         : contentStart_.y;
    }
}

void ScrollRect::ShowIndicator() const {
    const RectTransform* viewRect = Object().GetComponent<RectTransform>();
    const RectTransform* contentRect = ContentRect();
    if (indicator == nullptr || viewRect == nullptr || contentRect == nullptr) return;
    const FRect view = viewRect->CanvasRect();
    const FRect shown = contentRect->CanvasRect();
    // Half a pixel: content that fits the view exactly has nothing more to show.
    const bool moreThanShown = vertical && shown.h > view.h + 0.5f;
    indicator->SetActive(moreThanShown);
    if (!moreThanShown) return;
    // Canvas y grows downwards, anchors upwards.
    const float aboveShare = std::clamp((view.y - shown.y) / shown.h, 0.0f, 1.0f);
    const float inViewShare = view.h / shown.h;
    auto& bar = *indicator->GetComponent<RectTransform>();
    bar.anchorMax.y = 1.0f - aboveShare;
    bar.anchorMin.y = std::max(0.0f, bar.anchorMax.y - inViewShare);
}

}  // namespace platform
