// The frames of battles in the game's real window: the game runs in its window (Xvfb) until the
// main screen is up, a press and release on Play are pushed into SDL's queue, and every frame of
// the battle is timed, from the start of one turn of the window's loop to the next, and every
// present. A frame that would look like the one on screen is not presented, so a still moment
// (the battle's last half second) is a long gap between presents but no slow frame. A battle
// lasts less than the 30 s wanted, so battle follows battle: the reward wheel is closed (and an
// interstitial after it) and Play pressed again, as a player would, until 30 s of battle have
// been played; the frames between battles are not counted.
// Prints `key value` lines: the battles' seconds, battles, frames, the p50, p99 and worst frame,
// when in its battle the worst came, then presents and their p50, p99 and worst interval, in
// milliseconds. Takes the game's own command line; the save must be past the tutorial with the
// army to fight already on the board.
#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "ads/HouseAd.h"
#include "app/CommandLine.h"
#include "app/GameProbe.h"
#include "app/LaunchOptions.h"
#include "app/WindowHost.h"
#include "board/VellSceneManager.h"
#include "core/VellGameManager.h"
#include "support/Percentile.h"
#include "support/WindowClick.h"

namespace {

// The boot's three seconds and the main screen's first frames, with room to spare.
constexpr auto kUntilMainScreen = std::chrono::seconds(5);
constexpr int64_t kBattleWantedNs = 30'000'000'000;
// However the battles go, the run ends after this long.
constexpr auto kGiveUp = std::chrono::seconds(150);
// The wheel's close button shows a moment after the wheel; the main screen takes its first
// frames before a press; a press that started no battle is pressed again.
constexpr int64_t kWheelSettleNs = 2'500'000'000;
constexpr int64_t kScreenSettleNs = 1'000'000'000;
constexpr int64_t kPressAgainNs = 5'000'000'000;
constexpr const char* kPlayButton = "GamUI/PlayBut";
constexpr const char* kWheelClose = "TurntableUI/CloseBut";
// Room for 30 s of battle at far more than 60 frames a second; the hooks never allocate in battle.
constexpr size_t kMaxIntervals = 30 * 1000;

using Clock = std::chrono::steady_clock;

enum class Phase { BeforeFirstPress, WaitingForBattle, Fighting, BetweenBattles, Done };

// Times of one kind of event in battle, with when in its battle each came.
struct Intervals {
    size_t count = 0;
    int64_t last = 0;
    std::array<double, kMaxIntervals> ms{};
    std::array<float, kMaxIntervals> intoBattleS{};

    void Add(int64_t now, int64_t battleStart) {
        if (count < kMaxIntervals && last > 0) {
            ms[count] = static_cast<double>(now - last) / 1e6;
            intoBattleS[count] = static_cast<float>(now - battleStart) / 1e9f;
            ++count;
        }
        last = now;
    }
    std::vector<double> All() const { return {ms.begin(), ms.begin() + static_cast<ptrdiff_t>(count)}; }
};

// Written only by the hooks, on the game's thread; `done` is read by the quitting thread.
struct Battles {
    Phase phase = Phase::BeforeFirstPress;
    int64_t phaseStart = 0;
    int64_t battleStart = 0;
    int64_t battleNs = 0;
    int battles = 0;
    bool wheelClosed = false;
    Intervals frames;
    Intervals presents;
};
Battles run;
std::atomic<bool> firstPressed{false};
std::atomic<bool> done{false};

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

void Enter(Phase phase, int64_t now) {
    run.phase = phase;
    run.phaseStart = now;
}

// Presses a widget of the screen on show; false when it is not there.
bool Press(const char* widget) {
    std::string why;
    const auto centre = GameProbe::WidgetCentre(widget, why);
    if (centre) WindowClick::Push(*centre);
    return centre.has_value();
}

void StartBattle(int64_t now) {
    Enter(Phase::Fighting, now);
    run.battleStart = now;
    run.frames.last = now;
    run.presents.last = 0;
}

void EndBattle(int64_t now) {
    run.battleNs += run.frames.last - run.battleStart;
    ++run.battles;
    run.wheelClosed = false;
    Enter(run.battleNs >= kBattleWantedNs ? Phase::Done : Phase::BetweenBattles, now);
    if (run.phase == Phase::Done) done = true;
}

// Closes the wheel once its button shows, then presses Play once the main screen is back.
void BetweenBattles(int64_t now) {
    const int64_t settled = now - run.phaseStart;
    if (!run.wheelClosed) {
        if (GameProbe::IsOpen("TurntableUI") && settled > kWheelSettleNs && Press(kWheelClose)) {
            run.wheelClosed = true;
            Enter(Phase::BetweenBattles, now);
        }
        return;
    }
    if (!GameProbe::IsOpen("TurntableUI") && GameProbe::IsOpen("GamUI") && settled > kScreenSettleNs &&
        Press(kPlayButton)) {
        Enter(Phase::WaitingForBattle, now);
    }
}

void OnPresent() {
    if (run.phase == Phase::Fighting) run.presents.Add(NowNs(), run.battleStart);
}

// The player's moves are made when the game reads its events, between its frames, so the game is
// read safely here; between battles the player thread's wakes keep the frames coming.
void OnFrameStart() {
    const int64_t now = NowNs();
    const bool fighting = VellSceneManager::Instance().isCombat;
    switch (run.phase) {
        case Phase::BeforeFirstPress:
            if (firstPressed) Enter(Phase::WaitingForBattle, now);
            break;
        case Phase::WaitingForBattle:
            if (fighting) {
                StartBattle(now);
            } else if (now - run.phaseStart > kPressAgainNs) {
                // An interstitial follows the wheel now and then and takes the press: closed first.
                const platform::FRect close = HouseAd(VellGameManager::Instance().Strings).closeButton.where;
                WindowClick::Push({close.x + close.w / 2, close.y + close.h / 2});
                Press(kPlayButton);
                Enter(Phase::WaitingForBattle, now);
            }
            break;
        case Phase::Fighting:
            if (fighting) {
                run.frames.Add(now, run.battleStart);
            } else {
                EndBattle(now);
            }
            break;
        case Phase::BetweenBattles: BetweenBattles(now); break;
        case Phase::Done: break;
    }
}

void PlayThenQuit(glm::vec2 at) {
    std::this_thread::sleep_for(kUntilMainScreen);
    WindowClick::Push(at);
    firstPressed = true;
    const auto giveUp = Clock::now() + kGiveUp;
    while (!done && Clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        SDL_Event wake{};
        wake.type = SDL_USEREVENT;
        SDL_PushEvent(&wake);
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

void PrintFrames() {
    const std::vector<double> frames = run.frames.All();
    const std::vector<double> presents = run.presents.All();
    const auto worst = std::max_element(frames.begin(), frames.end());
    const double worstAt = worst == frames.end() ? 0.0 : run.frames.intoBattleS[worst - frames.begin()];
    std::printf("battle_s %.3f\nbattles %d\nframes %zu\np50_ms %.3f\np99_ms %.3f\nworst_ms %.3f\nworst_at_s %.3f\n",
                static_cast<double>(run.battleNs) / 1e9, run.battles, frames.size(), Percentile(frames, 0.5),
                Percentile(frames, 0.99), Percentile(frames, 1.0), worstAt);
    std::printf("presents %zu\npresent_p50_ms %.3f\npresent_p99_ms %.3f\npresent_worst_ms %.3f\n", presents.size(),
                Percentile(presents, 0.5), Percentile(presents, 0.99), Percentile(presents, 1.0));
}

}  // namespace

// Every present of the game passes here on its way to SDL's.
extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    static auto* const sdlPresent = reinterpret_cast<void (*)(SDL_Renderer*)>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    sdlPresent(renderer);
    OnPresent();
}

// The window's loop reads every event at the start of each frame until there is none left.
extern "C" int SDL_PollEvent(SDL_Event* event) {
    static auto* const sdlPoll = reinterpret_cast<int (*)(SDL_Event*)>(dlsym(RTLD_NEXT, "SDL_PollEvent"));
    static bool readingEvents = false;
    if (!readingEvents) OnFrameStart();
    const int got = sdlPoll(event);
    readingEvents = got != 0;
    return got;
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
