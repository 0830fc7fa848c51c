/*
 * Runs the game at a fixed step without a window and turns the run into an exit code. RunHeadless
 * starts the session, advances the requested frames, plays the script and takes the screenshot
 * last, so the picture shows the state the script left.
 */
#include "app/HeadlessHost.h"

#include <iostream>

#include "app/ScriptRunner.h"
#include "platform/base/Log.h"
#include "platform/render/Renderer.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;

}  // namespace

HeadlessHost::HeadlessHost(const LaunchOptions& options) : session_(options) {}

void HeadlessHost::Advance(int frames) {
    for (int i = 0; i < frames; ++i) {
        session_.Step(kFrameSeconds);
        // Follows the session's step, so that a forecast asked for in this frame can finish within
        // it.
        if (forecast_) forecast_->Step();
    }
}

void HeadlessHost::ForecastWinChance(const std::filesystem::path& program, const std::filesystem::path& assetsDir) {
    forecast_ = std::make_unique<WinChanceForecast>(program, assetsDir, true);
}

bool HeadlessHost::Screenshot(const std::filesystem::path& file) {
    // The renderer is made at the first screenshot, so runs without pictures need none; after a
    // failure drawer_ stays empty and the next call tries again.
    if (!drawer_) {
        auto renderer =
            platform::Renderer::CreateHeadless(platform::Renderer::kCanvasWidth, platform::Renderer::kCanvasHeight);
        if (!renderer) return false;
        drawer_ = std::make_unique<FrameDrawer>(std::move(renderer), session_.SpriteFolder());
    }
    drawer_->Draw(&session_.Ads());
    return drawer_->Output().SavePng(file);
}

int RunHeadless(const LaunchOptions& options) {
    // The script is checked whole before the game starts, so a bad line exits 2 untouched.
    std::optional<Script> script;
    if (options.script) script = Script::Parse(options.script->string(), Script::Read(*options.script));
    HeadlessHost host(options);
    if (!options.program.empty()) host.ForecastWinChance(options.program, options.assetsDir);
    host.Advance(options.frames);
    int result = 0;
    if (script) result = ScriptRunner(host, std::cout).Run(*script);
    // A failed script keeps its own exit code and takes no screenshot.
    if (result == 0 && options.screenshot && !host.Screenshot(*options.screenshot)) {
        platform::Log::Error("could not write the screenshot {}", options.screenshot->string());
        return 1;
    }
    return result;
}
