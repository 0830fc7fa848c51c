#pragma once
#include <memory>

#include "app/FrameDrawer.h"
#include "app/GameSession.h"
#include "app/LaunchOptions.h"
#include "app/WindowPointer.h"

// Runs the game in an SDL window at the display's pace, 60 frames a second at most, drawing
// only frames that differ from the one on screen.
class WindowHost {
public:
    // Starts the game and opens its window; throws what GameSession throws, and
    // platform::NoDisplay when no window can be made.
    explicit WindowHost(const LaunchOptions& options);

    // Plays until the window is closed or Escape is pressed; returns the exit code.
    int Run();
    // One turn of the loop: the events, a step of the real time since the last, and the frame
    // shown when it changed; false once the player asked to quit.
    bool Frame();
    // Spends what is left of the frame on pictures of screens not shown yet, then sleeps out
    // the rest.
    void FinishFrame();
    FrameDrawer& Drawer() { return drawer_; }

private:
    // Hands the frame's events to the game; false once the player asked to quit.
    bool HandleEvents();
    void ForwardPointer(const SDL_Event& event);

    GameSession session_;
    FrameDrawer drawer_;
    WindowPointer pointer_;
    double frameStart_ = 0.0;
    double lastStep_ = 0.0;
};

// The window run of the command line.
int RunWindow(const LaunchOptions& options);
