#pragma once
#include <functional>
#include <memory>

#include "app/FrameDrawer.h"
#include "app/GameSession.h"
#include "app/LaunchOptions.h"
#include "app/WinChanceForecast.h"
#include "app/WindowPointer.h"

// Runs the game in an SDL window at the display's pace, 60 frames a second at most, drawing
// only frames that differ from the one on screen. While nothing moves it sleeps until input,
// posted work or the next timed work.
class WindowHost {
public:
    // Opens the save, then the window, then starts the game; throws what GameSession throws,
    // and platform::NoDisplay when no window can be made.
    explicit WindowHost(const LaunchOptions& options);
    ~WindowHost();

    // Plays until the window is closed or Escape is pressed; returns the exit code.
    int Run();
    // One turn of the loop: the events, a step of the real time since the last, and the frame
    // shown when it changed; false once the player asked to quit.
    bool Frame();
    // Spends what is left of the frame on pictures of screens not shown yet, then sleeps out
    // the rest.
    void FinishFrame();
    FrameDrawer& Drawer() { return drawer_; }
    // From now on the main screen shows the win chance, worked out by `program` (this game's
    // binary) beside the game; a frame only reads its answer when there is one.
    void ForecastWinChance(const std::filesystem::path& program, const std::filesystem::path& assetsDir);

private:
    // Whether the frame just played leaves nothing to step until input or timed work.
    bool Still(bool drewFrame);
    // Real seconds until the engine's or the ad service's timed work is due.
    double SecondsUntilTimedWork();
    // Sleeps until input, posted work or a frame before the next timed work, then brings the
    // game's clock from `last` (the last step) to a frame before now; returns the new last.
    double SleepAndCatchUp(double last);
    // Hands the frame's events to the game; false once the player asked to quit.
    bool HandleEvents();
    void ForwardPointer(const SDL_Event& event);
    // Opens the window into window_, for the drawer; returns its height in real pixels.
    int OpenWindow();

    // Only between the window's opening and the drawer taking it over.
    std::unique_ptr<platform::Renderer> window_;
    GameSession session_;
    FrameDrawer drawer_;
    WindowPointer pointer_;
    std::unique_ptr<WinChanceForecast> forecast_;
    double frameStart_ = 0.0;
    double lastStep_ = 0.0;
    // Frames in a row that drew nothing new and left nothing timed due soon.
    int stillFrames_ = 0;
};

// The window run of the command line.
int RunWindow(const LaunchOptions& options);
// Runs `play` and returns its exit code; a game that cannot start for want of a display or of
// its save returns 1, having said why in the log and, where there is a display, in a box.
int TellingStartFailures(const std::function<int()>& play);
