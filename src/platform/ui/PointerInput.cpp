/*
 * Turns queued pointer events into calls on interface controls and world handlers. A press goes to
 * the front-most interface object under the point, or along a ray into the world when there is
 * none. Whoever accepts it is remembered by pointer and id, so the release reaches the same
 * receiver wherever the pointer has gone. Calls may destroy components, so a remembered pointer is
 * called later only after ComponentAlive confirms its id.
 */
#include "platform/ui/PointerInput.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"

namespace platform {
namespace {

constexpr float kWorldPressDistance = 1000.0f;

// Disabled components are passed over, so an object whose sole image is disabled lets the press
// reach what lies behind it.
bool TakesPresses(const SceneObject& object) {
    for (const auto& component : object.Components()) {
        if (!component->Enabled()) continue;
        if (const auto* image = dynamic_cast<const Image*>(component.get()); image != nullptr && image->raycastTarget) {
            return true;
        }
        if (dynamic_cast<const Selectable*>(component.get()) != nullptr) return true;
    }
    return false;
}

bool Covers(const SceneObject& object, glm::vec2 point) {
    const RectTransform* rect = object.GetComponent<RectTransform>();
    return rect != nullptr && rect->Contains(point);
}

// A scroll view hides, and so keeps from the pointer, what lies outside its rectangle.
bool ClipsAway(const SceneObject& object, glm::vec2 point) {
    const ScrollRect* scroll = object.GetComponent<ScrollRect>();
    return scroll != nullptr && scroll->Enabled() && !Covers(object, point);
}

// Walks the tree in draw order, leaving in `found` the last object under the point that takes
// presses. Canvases nested inside are walked on their own turn.
void FindFrontMost(const SceneObject& object, const SceneObject& canvasRoot, glm::vec2 point,
                   const SceneObject*& found) {
    if (!object.ActiveSelf()) return;
    if (&object != &canvasRoot && object.GetComponent<Canvas>() != nullptr) return;
    // The walk goes on after a match, so a child or later sibling drawn over this object replaces
    // it in found.
    if (TakesPresses(object) && Covers(object, point) && CanvasGroup::AllowsInput(object)) found = &object;
    // The object's own test has already failed when this holds. What is cut off here is its
    // subtree, whose children may reach past the view.
    if (ClipsAway(object, point)) return;
    for (const auto& child : object.Children()) FindFrontMost(*child, canvasRoot, point, found);
}

// Climbing lets a press on a picture inside a control reach that control. An enabled control that
// is not interactable still ends the climb, so callers test IsInteractable themselves and the
// press does not pass to a control further up.
Selectable* NearestSelectable(SceneObject& object) {
    for (SceneObject* o = &object; o != nullptr; o = o->Parent()) {
        for (const auto& component : o->Components()) {
            auto* selectable = dynamic_cast<Selectable*>(component.get());
            if (selectable != nullptr && selectable->Enabled()) return selectable;
        }
    }
    return nullptr;
}

bool HasPointerHandler(const Collider& collider) {
    for (const auto& component : collider.Object().Components()) {
        if (dynamic_cast<const PointerHandler*>(component.get()) != nullptr) return true;
    }
    return false;
}

// Whether `a` is tried after `b`: a higher sorting order is in front.
bool InFrontOf(const Canvas& a, const Canvas& b) { return a.sortingOrder > b.sortingOrder; }

}  // namespace

void PointerInput::Dispatch() {
    // Events queued by a handler during delivery land in queue_, not in the list being walked, and
    // wait for the next Dispatch.
    delivering_.swap(queue_);
    for (const Event& event : delivering_) {
        // A wheel turns where the pointer is; it carries no place of its own.
        if (event.kind != Kind::Wheel) position_ = event.position;
        switch (event.kind) {
            case Kind::Press: DeliverPress(event.position); break;
            case Kind::Move: DeliverMove(event.position); break;
            case Kind::Release: DeliverRelease(event.position); break;
            case Kind::Wheel: DeliverWheel(event.notches); break;
        }
    }
    delivering_.clear();
}

Selectable* PointerInput::ControlAt(glm::vec2 canvasPoint) const {
    SceneObject* object = InterfaceObjectAt(canvasPoint);
    Selectable* control = object != nullptr ? NearestSelectable(*object) : nullptr;
    return control != nullptr && control->IsInteractable() ? control : nullptr;
}

SceneObject* PointerInput::InterfaceObjectAt(glm::vec2 point) const {
    // A scratch list, rebuilt on each call from back to front. Canvases made as A with order 5, B
    // with order 0 and C with order 5 end up as B, A, C.
    canvasOrder_.clear();
    for (const Canvas* canvas : Canvas::All()) {
        if (canvas->renderMode != Canvas::Mode::Screen || !canvas->IsActiveAndEnabled()) continue;
        // Insertion keeps the order made among equal sorting orders.
        auto at = canvasOrder_.end();
        while (at != canvasOrder_.begin() && InFrontOf(**(at - 1), *canvas)) --at;
        canvasOrder_.insert(at, canvas);
    }
    const SceneObject* found = nullptr;
    // A hit carries over from canvas to canvas, so one on a later canvas overrides one on a canvas
    // behind it.
    for (const Canvas* canvas : canvasOrder_) FindFrontMost(canvas->Object(), canvas->Object(), point, found);
    return const_cast<SceneObject*>(found);
}

void PointerInput::DeliverPress(glm::vec2 point) {
    // A press that follows a press without a release ends the first one where it is.
    if (down_) DeliverRelease(point);
    down_ = true;
    if (SceneObject* object = InterfaceObjectAt(point)) {
        Selectable* control = NearestSelectable(*object);
        // The press ends here even when no control can act on it, so a plain image or a control
        // that is not interactable shields the world behind it.
        if (control == nullptr || !control->IsInteractable()) return;
        pressedControl_ = control;
        pressedControlId_ = control->Id();
        control->OnPress(point);
        return;
    }
    PressWorld(point);
}

void PointerInput::PressWorld(glm::vec2 point) {
    const Camera* camera = Camera::Main();
    if (camera == nullptr) return;
    RaycastHit hit;
    if (!Physics::Raycast(camera->ScreenPointToRay(point), kWorldPressDistance, Layers::AllLayers, hit,
                          HasPointerHandler)) {
        return;
    }
    for (const auto& component : hit.object->Components()) {
        if (auto* handler = dynamic_cast<PointerHandler*>(component.get())) {
            // A handler and its id share an index in two parallel lists, which must grow and be
            // cleared together.
            pressedHandlers_.push_back(handler);
            pressedHandlerIds_.push_back(component->Id());
        }
    }
    // A handler may destroy another while it handles the press.
    for (size_t i = 0; i < pressedHandlers_.size(); ++i) {
        if (ComponentAlive(pressedHandlerIds_[i])) pressedHandlers_[i]->OnPointerPress();
    }
}

void PointerInput::DeliverMove(glm::vec2 point) {
    if (pressedControl_ != nullptr && ComponentAlive(pressedControlId_)) pressedControl_->OnDrag(point);
}

void PointerInput::DeliverRelease(glm::vec2 point) {
    down_ = false;
    Selectable* control = pressedControl_;
    const bool controlAlive = control != nullptr && ComponentAlive(pressedControlId_);
    // Cleared before OnRelease runs, so listeners it calls find no press still held by this
    // control.
    pressedControl_ = nullptr;
    pressedControlId_ = 0;
    // ControlAt is evaluated before OnRelease is entered. The release counts as inside when the
    // point still leads to this same control and it is still interactable; a Button clicks on
    // that.
    if (controlAlive) control->OnRelease(point, ControlAt(point) == control);
    for (size_t i = 0; i < pressedHandlers_.size(); ++i) {
        if (ComponentAlive(pressedHandlerIds_[i])) pressedHandlers_[i]->OnPointerRelease();
    }
    pressedHandlers_.clear();
    pressedHandlerIds_.clear();
}

void PointerInput::DeliverWheel(float notches) {
    SceneObject* object = InterfaceObjectAt(position_);
    for (SceneObject* o = object; o != nullptr; o = o->Parent()) {
        if (auto* scroll = o->GetComponent<ScrollRect>(); scroll != nullptr && scroll->Enabled()) {
            // An enabled view that is not interactable still takes the wheel, so a nested view
            // does not pass the turn to the one around it.
            if (scroll->IsInteractable()) scroll->OnWheel(notches);
            return;
        }
    }
}

}  // namespace platform
