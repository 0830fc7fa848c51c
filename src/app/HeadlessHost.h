#pragma once
#include <filesystem>
#include <memory>

#include "app/FrameDrawer.h"
#include "app/GameSession.h"

// Runs the game without a window: a fixed step of 1/60 s, drawing only for screenshots.
class HeadlessHost {
public:
    explicit HeadlessHost(const LaunchOptions& options);

    GameSession& Session() { return session_; }
    void Advance(int frames);
    // Draws the current frame and writes it as PNG.
    bool Screenshot(const std::filesystem::path& file);

private:
    GameSession session_;
    std::unique_ptr<FrameDrawer> drawer_;
};

// The headless run of the command line: the script or the frame count, then the screenshot.
int RunHeadless(const LaunchOptions& options);
