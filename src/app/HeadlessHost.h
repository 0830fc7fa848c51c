#pragma once
#include <filesystem>
#include <memory>

#include "app/FrameDrawer.h"
#include "app/GameSession.h"
#include "app/WinChanceForecast.h"

// Runs the game without a window: a fixed step of 1/60 s, drawing only for screenshots.
class HeadlessHost {
public:
    explicit HeadlessHost(const LaunchOptions& options);

    GameSession& Session() { return session_; }
    void Advance(int frames);
    // From now on the main screen shows the win chance, worked out by `program` (this game's
    // binary) and finished within the frame that asked for it.
    void ForecastWinChance(const std::filesystem::path& program, const std::filesystem::path& assetsDir);
    // Draws the current frame and writes it as PNG.
    bool Screenshot(const std::filesystem::path& file);

private:
    GameSession session_;
    std::unique_ptr<FrameDrawer> drawer_;
    std::unique_ptr<WinChanceForecast> forecast_;
};

// The headless run of the command line: the script or the frame count, then the screenshot.
int RunHeadless(const LaunchOptions& options);
