/*
 * Plays a game session with random pointer input, one small step per call of Act. A press picks a
 * target, a hold slides towards the release point, and a release starts a random wait before the
 * next press. The aiming methods hand over their choice through at_, releaseAt_ and framesToHold_.
 * The random numbers all come from one seeded generator, so adding, removing or reordering a draw
 * changes everything a seed does afterwards.
 */
#include "app/Monkey.h"

#include "app/GameProbe.h"
#include "app/GameSession.h"
#include "board/CollStandby.h"
#include "board/ItemStandby.h"
#include "board/SceneNowItemData.h"
#include "core/GamTools.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "ui/GlobalCanvas.h"

namespace {

constexpr int kMaxWaitFrames = 40;
constexpr int kMaxClickFrames = 3;
constexpr int kMaxDragFrames = 20;
// One press in this many first changes how the next ad ends.
constexpr int kAdOutcomeOdds = 8;

}  // namespace

Monkey::Monkey(uint32_t seed) : random_(seed) {}

void Monkey::Act(GameSession& session) {
    if (down_) {
        Hold(session);
    } else if (framesToWait_ > 0) {
        --framesToWait_;
    } else {
        Press(session);
    }
}

void Monkey::Press(GameSession& session) {
    if (Between(1, kAdOutcomeOdds) == 1) {
        // The range 0 to 2 is tied to the values of Outcome and must change with them.
        session.Ads().SetNextOutcome(static_cast<platform::HouseAdService::Outcome>(Between(0, 2)));
    }
    const int choice = Between(0, 3);
    // A choice of 3 aims at nothing on purpose. It shares the fallback below with an aim that
    // found no target, so a call of Press always ends in a press.
    const bool aimed = choice <= 1 ? AimAtControl() : choice == 2 ? AimAtUnit() : false;
    if (!aimed) AimAnywhere();
    session.Press(at_);
    down_ = true;
}

// The pointer slides to where it will be released, a step per frame.
void Monkey::Hold(GameSession& session) {
    if (framesToHold_ > 0) {
        // Dividing by the frames left makes equal steps: from 0 to 30 in 3 frames goes 0 + 30/3 =
        // 10, 10 + 20/2 = 20, 20 + 10/1 = 30. The count must drop after the division, or the last
        // step would divide by zero.
        at_ += (releaseAt_ - at_) / static_cast<float>(framesToHold_);
        --framesToHold_;
        session.Move(at_);
        return;
    }
    session.Release(releaseAt_);
    down_ = false;
    framesToWait_ = Between(0, kMaxWaitFrames);
}

bool Monkey::AimAtControl() {
    controls_.clear();
    const GlobalCanvas& canvas = GlobalCanvas::Instance();
    for (const auto& [name, screen] : canvas.UIGameObjects) {
        if (canvas.IsOpen(name)) CollectControls(screen->Object());
    }
    if (controls_.empty()) return false;
    // Press and release share one point, so the control gets a click and not a drag.
    at_ = releaseAt_ = controls_[static_cast<size_t>(Between(0, static_cast<int>(controls_.size()) - 1))];
    framesToHold_ = Between(0, kMaxClickFrames);
    return true;
}

// Only units that take presses now: on a player cell, with their press area shown.
bool Monkey::AimAtUnit() {
    pressable_.clear();
    for (const auto& cell : GamTools::sceneNowItemDatas) {
        const ItemStandby* unit = cell->ItemStandby();
        if (unit != nullptr && unit->collStandby->Object().ActiveInHierarchy()) pressable_.push_back(cell->Index);
    }
    if (pressable_.empty()) return false;
    const auto unit =
        GameProbe::UnitPoint(pressable_[static_cast<size_t>(Between(0, static_cast<int>(pressable_.size()) - 1))]);
    if (!unit) return false;
    at_ = *unit;
    // AnyPoint runs even when the cell has a point, so its two draws are always used up.
    releaseAt_ = GameProbe::CellPoint(Between(0, GamTools::CellCount - 1)).value_or(AnyPoint());
    framesToHold_ = Between(1, kMaxDragFrames);
    return true;
}

void Monkey::AimAnywhere() {
    at_ = AnyPoint();
    // One time in three this is a drag; otherwise the pointer is held still.
    releaseAt_ = Between(0, 2) == 0 ? AnyPoint() : at_;
    framesToHold_ = Between(0, kMaxDragFrames);
}

void Monkey::CollectControls(const platform::SceneObject& object) {
    // A hidden object hides its children too, so the whole branch is left out. A control that
    // merely takes no input is skipped below, but its children are still searched.
    if (!object.ActiveSelf()) return;
    const auto* control = object.GetComponent<platform::Selectable>();
    const auto* rect = object.GetComponent<platform::RectTransform>();
    if (control != nullptr && rect != nullptr && control->Enabled() && control->IsInteractable() &&
        platform::CanvasGroup::AllowsInput(object)) {
        const platform::FRect r = rect->CanvasRect();
        controls_.emplace_back(r.x + r.w / 2, r.y + r.h / 2);
    }
    for (const auto& child : object.Children()) CollectControls(*child);
}

glm::vec2 Monkey::AnyPoint() {
    // Braces evaluate from left to right, so x is always drawn before y.
    return {static_cast<float>(Between(0, platform::Renderer::kCanvasWidth - 1)),
            static_cast<float>(Between(0, platform::Renderer::kCanvasHeight - 1))};
}

// Both ends are included and low must not be above high, which is why the callers turn back on an
// empty list before they pass size - 1.
int Monkey::Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
