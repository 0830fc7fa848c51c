#pragma once
#include <glm/vec2.hpp>

#include <string>
#include <string_view>

class HeadlessHost;

// Drives the headless game through the pointer as a hand would: every gesture is a real
// press, moves and a release, one frame apart, on what the player sees.
class PointerDriver {
public:
    explicit PointerDriver(HeadlessHost& host) : host_(host) {}

    // Each queues one pointer event and advances one frame so the game receives it.
    void Press(glm::vec2 canvasPoint);
    void Move(glm::vec2 canvasPoint);
    void Release(glm::vec2 canvasPoint);
    // Turns the mouse wheel `notches` at the pointer's last position, positive away from the
    // player (scrolling up), and advances one frame.
    void Wheel(float notches);
    // Presses and releases at the centre of the widget "SCREEN/PATH"; empty, or why it cannot.
    std::string Click(std::string_view screenAndPath);
    // Picks the unit of player cell `fromCell` up and puts it down over cell `toCell`; empty,
    // or why it cannot.
    std::string Drag(int fromCell, int toCell);

private:
    HeadlessHost& host_;
};
