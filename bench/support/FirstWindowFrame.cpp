// The game's start in a window, run by the window host itself: its first presented frame (the
// time from exec, see ExecClock.h), then the host's frames until the boot screen hands over, and
// the cost of the first frame of the main screen, events, step and present
// ("main_screen_frame_ms"). Also says which renderer drew ("renderer NAME"). Takes the game's
// own command line.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>

#include "app/CommandLine.h"
#include "app/LaunchOptions.h"
#include "app/WindowHost.h"
#include "support/ExecClock.h"
#include "ui/GlobalCanvas.h"

namespace {

// The boot fills its bar in three seconds; a start that has not handed over long after is broken.
constexpr int kMostFrames = 60 * 20;

}  // namespace

int main(int argc, char** argv) {
    LaunchOptions options;
    if (const int parsed = ParseCommandLine(argc, argv, options); parsed >= 0) return parsed;
    try {
        WindowHost host(options);
        if (!host.Frame()) return 1;
        ReportSinceExec("first_present_seconds");
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(host.Drawer().Output().Sdl(), &info);
        std::fprintf(stderr, "renderer %s\n", info.name != nullptr ? info.name : "none");
        for (int frame = 0; frame < kMostFrames; ++frame) {
            host.FinishFrame();
            const bool booting = GlobalCanvas::Instance().IsOpen("BootUI");
            const auto start = std::chrono::steady_clock::now();
            if (!host.Frame()) return 1;
            if (booting && !GlobalCanvas::Instance().IsOpen("BootUI")) {
                std::fprintf(
                    stderr, "main_screen_frame_ms %.3f\n",
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
                return 0;
            }
        }
        std::cerr << "the boot screen never handed over\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
}
