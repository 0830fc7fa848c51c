// How long a press on the idle main screen takes to reach the window: the game runs in its
// window (Xvfb) until the main screen has been still for a while, so the window sleeps; then
// a press and release on the soldier's buy button are pushed into SDL's queue at once, and
// the time from the push to the end of the next present is printed, in milliseconds, once per
// press. Takes the game's own command line; the save must be past the tutorial with coins.
#include <SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <thread>

#include "app/CommandLine.h"
#include "app/LaunchOptions.h"
#include "app/WindowHost.h"
#include "support/WindowClick.h"

namespace {

constexpr int kPresses = 5;
// The boot's three seconds, the fill delay and the still frames, with room to spare.
constexpr auto kUntilAsleep = std::chrono::seconds(6);
constexpr auto kBetweenPresses = std::chrono::seconds(2);
constexpr const char* kBuyButton = "GamUI/ShopButs/shopPersonBut";

using Clock = std::chrono::steady_clock;
std::atomic<int64_t> pushedAt{0};  // ns since the clock's epoch; 0 while no press waits

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

void PressNowAndThen(glm::vec2 at) {
    std::this_thread::sleep_for(kUntilAsleep);
    for (int press = 0; press < kPresses; ++press) {
        pushedAt = NowNs();
        WindowClick::Push(at);
        std::this_thread::sleep_for(kBetweenPresses);
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

}  // namespace

// Every present of the game passes here on its way to SDL's.
extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    static auto* const sdlPresent = reinterpret_cast<void (*)(SDL_Renderer*)>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    sdlPresent(renderer);
    if (const int64_t pushed = pushedAt.exchange(0); pushed != 0) {
        std::printf("%.3f\n", static_cast<double>(NowNs() - pushed) / 1e6);
        std::fflush(stdout);
    }
}

int main(int argc, char** argv) {
    LaunchOptions options;
    if (const int parsed = ParseCommandLine(argc, argv, options); parsed >= 0) return parsed;
    try {
        const glm::vec2 button = WindowClick::WidgetCentre(options, kBuyButton);
        WindowHost host(options);
        std::thread presser(PressNowAndThen, button);
        const int code = host.Run();
        presser.join();
        return code;
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
}
