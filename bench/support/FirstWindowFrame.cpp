// The game's start in a window, as WindowHost runs it: its first presented frame (the time from
// exec, see ExecClock.h), then frames at 60 a second until the boot screen hands over, and the
// cost of the first frame of the main screen, step and present ("main_screen_frame_ms"). Also
// says which renderer drew ("renderer NAME"). Takes the game's own command line.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <thread>

#include "app/CommandLine.h"
#include "app/FrameDrawer.h"
#include "app/GameSession.h"
#include "app/LaunchOptions.h"
#include "platform/render/Renderer.h"
#include "support/ExecClock.h"
#include "ui/GlobalCanvas.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kFrame = std::chrono::microseconds(16667);
// The boot fills its bar in three seconds; a start that has not handed over by then is broken.
constexpr int kMostFrames = 60 * 20;

}  // namespace

int main(int argc, char** argv) {
    LaunchOptions options;
    if (const int parsed = ParseCommandLine(argc, argv, options); parsed >= 0) return parsed;
    try {
        GameSession session(options);
        FrameDrawer drawer(platform::Renderer::CreateWindow("Rex & Rifles", platform::Renderer::kCanvasWidth,
                                                            platform::Renderer::kCanvasHeight),
                           session.SpriteFolder());
        SDL_PumpEvents();
        session.Step(0.0f);
        drawer.Present(&session.Ads());
        ReportSinceExec("first_present_seconds");
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(drawer.Output().Sdl(), &info);
        std::fprintf(stderr, "renderer %s\n", info.name != nullptr ? info.name : "none");

        Clock::time_point last = Clock::now();
        for (int frame = 0; frame < kMostFrames; ++frame) {
            const Clock::time_point start = Clock::now();
            SDL_PumpEvents();
            session.Step(std::chrono::duration<float>(start - last).count());
            last = start;
            const bool booting = GlobalCanvas::Instance().IsOpen("BootUI");
            drawer.Present(&session.Ads());
            if (!booting) {
                std::fprintf(stderr, "main_screen_frame_ms %.3f\n",
                             std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                return 0;
            }
            std::this_thread::sleep_until(start + kFrame);
        }
        std::cerr << "the boot screen never handed over\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
}
