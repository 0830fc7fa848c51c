/*
 * Turns gestures into pointer events on the host's session, running one frame after each event so
 * that the game handles a press before the next move or release arrives; Click and Drag look up
 * their points first and then use those same single events.
 */
#include "app/PointerDriver.h"

#include "app/GameProbe.h"
#include "app/HeadlessHost.h"

namespace {

// A drag moves the pointer in this many steps, one frame each, as a hand would.
constexpr int kDragSteps = 12;

}  // namespace

void PointerDriver::Press(glm::vec2 canvasPoint) {
    host_.Session().Press(canvasPoint);
    host_.Advance(1);
}

void PointerDriver::Move(glm::vec2 canvasPoint) {
    host_.Session().Move(canvasPoint);
    host_.Advance(1);
}

void PointerDriver::Release(glm::vec2 canvasPoint) {
    host_.Session().Release(canvasPoint);
    host_.Advance(1);
}

void PointerDriver::Wheel(float notches) {
    host_.Session().Wheel(notches);
    host_.Advance(1);
}

std::string PointerDriver::Click(std::string_view screenAndPath) {
    std::string why;
    const auto centre = GameProbe::WidgetCentre(screenAndPath, why);
    if (!centre) return "cannot click " + std::string(screenAndPath) + ": " + why;
    Press(*centre);
    Release(*centre);
    return "";
}

std::string PointerDriver::Drag(int fromCell, int toCell) {
    const auto start = GameProbe::UnitPoint(fromCell);
    if (!start) return "player cell " + std::to_string(fromCell) + " holds no unit to drag";
    const auto end = GameProbe::CellPoint(toCell);
    if (!end) return "player cell " + std::to_string(toCell) + " is not on the screen";
    // Both points are known before the press, so a failed lookup leaves no press without its
    // release.
    Press(*start);
    for (int step = 1; step <= kDragSteps; ++step) {
        // Step 3 of 12 from x 100 to x 220 lands on 130, and step 12 on the end itself, where
        // Release follows.
        Move(*start + (*end - *start) * (static_cast<float>(step) / kDragSteps));
    }
    Release(*end);
    return "";
}
