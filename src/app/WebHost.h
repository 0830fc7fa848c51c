#pragma once
#include "app/LaunchOptions.h"
#include "app/WindowHost.h"

// Runs the game in the page's canvas: the window host's frame, called by the browser at each
// animation frame instead of by a loop of ours, which would never hand the browser its turn.
class WebHost {
public:
    // Starts the game in the canvas; throws what WindowHost throws.
    explicit WebHost(const LaunchOptions& options);

    // Hands the frames to the browser and returns at once; the host must outlive the page.
    void Start();

private:
    static void OnAnimationFrame(void* host);
    void Frame();

    WindowHost window_;
    bool firstFrameShown_ = false;
};

// The browser's run: starts the game and returns, leaving it to the animation frames.
int RunWeb(const LaunchOptions& options);
