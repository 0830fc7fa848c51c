// The frames of a battle in the game's real window: the game runs in its window (Xvfb) until the
// main screen is up, a press and release on Play are pushed into SDL's queue, and every present
// of the battle is timestamped, for 30 s at most (the frames after its end show other screens).
// Prints `key value` lines: the battle's seconds, frames presented, the p50 and p99 interval
// between presents and the worst one, in milliseconds. Takes the game's own command line; the
// save must be past the tutorial with the army to fight already on the board.
#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <thread>
#include <vector>

#include "app/CommandLine.h"
#include "app/LaunchOptions.h"
#include "app/WindowHost.h"
#include "board/VellSceneManager.h"
#include "support/Percentile.h"
#include "support/WindowClick.h"

namespace {

// The boot's three seconds and the main screen's first frames, with room to spare.
constexpr auto kUntilMainScreen = std::chrono::seconds(5);
constexpr auto kBattle = std::chrono::seconds(30);
constexpr const char* kPlayButton = "GamUI/PlayBut";
// Room for 30 s at far more than 60 frames a second; the hook never allocates.
constexpr size_t kMaxPresents = 30 * 1000;

using Clock = std::chrono::steady_clock;
std::atomic<bool> recording{false};
std::atomic<size_t> presents{0};
std::array<int64_t, kMaxPresents> presentedAt{};  // ns since the clock's epoch

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

void PlayThenQuit(glm::vec2 at) {
    std::this_thread::sleep_for(kUntilMainScreen);
    WindowClick::Push(at);
    recording = true;
    std::this_thread::sleep_for(kBattle);
    recording = false;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

void PrintFrames() {
    const size_t count = std::min(presents.load(), kMaxPresents);
    std::vector<double> intervals;
    const double seconds = count < 2 ? 0.0 : static_cast<double>(presentedAt[count - 1] - presentedAt[0]) / 1e9;
    for (size_t i = 1; i < count; ++i)
        intervals.push_back(static_cast<double>(presentedAt[i] - presentedAt[i - 1]) / 1e6);
    std::printf("battle_s %.3f\nframes %zu\np50_ms %.3f\np99_ms %.3f\nworst_ms %.3f\n", seconds, count,
                Percentile(intervals, 0.5), Percentile(intervals, 0.99), Percentile(intervals, 1.0));
}

}  // namespace

// Every present of the game passes here on its way to SDL's.
extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    static auto* const sdlPresent = reinterpret_cast<void (*)(SDL_Renderer*)>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    sdlPresent(renderer);
    if (!recording) return;
    // The hook runs on the game's thread, between its frames, so the board is read safely here.
    if (!VellSceneManager::Instance().isCombat) {
        if (presents > 0) recording = false;
        return;
    }
    if (const size_t slot = presents.fetch_add(1); slot < kMaxPresents) presentedAt[slot] = NowNs();
}

int main(int argc, char** argv) {
    LaunchOptions options;
    if (const int parsed = ParseCommandLine(argc, argv, options); parsed >= 0) return parsed;
    try {
        const glm::vec2 button = WindowClick::WidgetCentre(options, kPlayButton);
        WindowHost host(options);
        std::thread player(PlayThenQuit, button);
        const int code = host.Run();
        player.join();
        PrintFrames();
        return code;
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
}
