#include "app/WindowHost.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "board/VellSceneManager.h"
#include "core/StringTable.h"
#include "platform/base/Log.h"
#include "platform/render/NoDisplay.h"
#include "platform/render/Renderer.h"
#include "platform/save/StoreError.h"
#include "platform/scene/Engine.h"
#include "platform/scene/MainThreadQueue.h"
#include "platform/services/SystemInfo.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
// The part of a frame's spare time left to the sleep, which wakes late by about this much.
constexpr double kSleepMargin = 0.002;
constexpr double kLeastPrepareSeconds = 0.002;
// A long stall (a dragged window, a debugger) must not become one giant game step.
constexpr float kLongestStep = 0.1f;
// Still frames after one that drew something new before the window sleeps: a slow motion that
// shows only every few frames keeps it awake.
constexpr int kStillFramesBeforeSleep = 30;
// Timed work this close keeps the frames coming, so it runs at its time and not a sleep late.
constexpr double kDueSoonSeconds = 2.0 * kFrameSeconds;
#ifdef __EMSCRIPTEN__
// The browser calls each frame at the display's pace and none in a hidden tab: the page never
// sleeps or waits out a frame itself, which would only stall the browser.
constexpr bool kPacedByBrowser = true;
// The data folder goes to IndexedDB whole after every save: pictures kept in it would go too.
constexpr bool kKeepsPictures = false;
#else
constexpr bool kPacedByBrowser = false;
constexpr bool kKeepsPictures = true;
#endif
constexpr const char* kHeadlessHint =
    "WindowHost: without a display the game plays headless: rexrifles autoplay, or rexrifles --headless";

bool WantsQuit(const SDL_Event& event) {
    return event.type == SDL_QUIT || (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE);
}

// What was on screen is gone or stretched: the next frame is drawn even if unchanged.
bool SpoilsShownFrame(const SDL_Event& event) {
    if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) return true;
    if (event.type != SDL_WINDOWEVENT) return false;
    const Uint8 what = event.window.event;
    return what == SDL_WINDOWEVENT_SIZE_CHANGED || what == SDL_WINDOWEVENT_EXPOSED || what == SDL_WINDOWEVENT_SHOWN ||
           what == SDL_WINDOWEVENT_RESTORED;
}

// The box is as wide as its longest line: one sentence a line keeps it on the screen.
std::string OneSentenceALine(std::string text) {
    for (size_t at = text.find(". "); at != std::string::npos; at = text.find(". ", at)) text[++at] = '\n';
    return text;
}

// The player's words for a second copy of the game. The save is opened before the game manager
// is made, so its table is read here.
std::string AlreadyRunningWords() {
    const std::string language = platform::SystemInfo::Language();
    return StringTable::ForLanguage(language, StringTable::IsChinese(language)).Get("app.already_running");
}

std::unique_ptr<platform::Renderer> PortraitWindow() {
    auto window = platform::Renderer::CreateWindow("Rex & Rifles", platform::Renderer::kCanvasWidth,
                                                   platform::Renderer::kCanvasHeight);
    if (!window) throw platform::NoDisplay("WindowHost: no window to play in (see the renderer's message above)");
    return window;
}

double Now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// Work posted from any thread wakes a window asleep until input.
void WakeTheWindow() {
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
}

}  // namespace

WindowHost::WindowHost(const LaunchOptions& options)
    : session_(options, [this] { return OpenWindow(); }),
      drawer_(std::move(window_), kKeepsPictures ? session_.SpriteFolder() : std::filesystem::path()),
      lastStep_(Now()) {
    platform::MainThreadQueue::SetWakeUp(WakeTheWindow);
}

int WindowHost::OpenWindow() {
    window_ = PortraitWindow();
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(window_->Sdl(), &width, &height);
    return height;
}

WindowHost::~WindowHost() { platform::MainThreadQueue::SetWakeUp(nullptr); }

int WindowHost::Run() {
    while (Frame()) FinishFrame();
    // Every change was written to the store as it happened and a frame is never left half
    // done, so a quit mid-drag or mid-battle leaves the save as the last finished frame had it.
    return 0;
}

bool WindowHost::Frame() {
    if (!kPacedByBrowser && stillFrames_ >= kStillFramesBeforeSleep) lastStep_ = SleepAndCatchUp(lastStep_);
    if (!HandleEvents()) return false;
    frameStart_ = Now();
    session_.Step(std::min(static_cast<float>(frameStart_ - lastStep_), kLongestStep));
    lastStep_ = frameStart_;
    if (forecast_) forecast_->Step();
    const bool drew = drawer_.Present(&session_.Ads());
    stillFrames_ = Still(drew) ? stillFrames_ + 1 : 0;
    return true;
}

// An unchanged frame was not presented, so nothing else waits for the display, and a driver
// without vsync would spin. Pictures made ahead take at least a little of each frame while
// they wait, as vsync may leave no time over. A window about to sleep waits in the next frame.
void WindowHost::FinishFrame() {
    if (!kPacedByBrowser && stillFrames_ >= kStillFramesBeforeSleep) return;
    drawer_.PrepareHidden(&session_.Ads(),
                          std::max(frameStart_ + kFrameSeconds - Now() - kSleepMargin, kLeastPrepareSeconds));
    const double left = frameStart_ + kFrameSeconds - Now();
    if (!kPacedByBrowser && left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000.0));
}

// A battle, a held pointer (a drag) and an ad on screen always step; anything else moves only
// through timed work or by drawing something new.
bool WindowHost::Still(bool drewFrame) {
    if (drewFrame || VellSceneManager::Instance().isCombat) return false;
    // The answer is read by the frames: they go on until it comes.
    if (forecast_ && forecast_->Computing()) return false;
    if (platform::Engine::Current().Pointer().IsDown()) return false;
    return SecondsUntilTimedWork() > kDueSoonSeconds;
}

double WindowHost::SecondsUntilTimedWork() {
    return std::min(platform::Engine::Current().SecondsUntilDue(), session_.Ads().SecondsUntilDue());
}

// The game's clock catches up in one step: the frames slept through would each have stepped
// components that change nothing and reached no timed work, so one long step does what they
// would have done, and the frame that handles the waking press is an ordinary frame long.
double WindowHost::SleepAndCatchUp(double last) {
    const double due = SecondsUntilTimedWork();
    if (std::isinf(due)) {
        SDL_WaitEvent(nullptr);
    } else {
        SDL_WaitEventTimeout(nullptr, static_cast<int>(std::max(0.0, due - kFrameSeconds) * 1000.0));
    }
    const double behind = Now() - last - kFrameSeconds;
    if (behind <= 0.0) return last;
    session_.Step(static_cast<float>(behind));
    return last + behind;
}

bool WindowHost::HandleEvents() {
    SDL_Event event;
    bool running = true;
    while (SDL_PollEvent(&event)) {
        if (WantsQuit(event)) running = false;
        if (SpoilsShownFrame(event)) drawer_.Invalidate();
        ForwardPointer(event);
    }
    return running;
}

void WindowHost::ForwardPointer(const SDL_Event& event) {
    const auto pointer = pointer_.Translate(event);
    if (!pointer) return;
    switch (pointer->kind) {
        case platform::PointerInput::Kind::Press: session_.Press(pointer->position); break;
        case platform::PointerInput::Kind::Move: session_.Move(pointer->position); break;
        case platform::PointerInput::Kind::Release: session_.Release(pointer->position); break;
        case platform::PointerInput::Kind::Wheel: session_.Wheel(pointer->notches); break;
    }
}

void WindowHost::ForecastWinChance(const std::filesystem::path& program, const std::filesystem::path& assetsDir) {
    forecast_ = std::make_unique<WinChanceForecast>(program, assetsDir, false);
}

int RunWindow(const LaunchOptions& options) {
    return TellingStartFailures([&options] {
        WindowHost host(options);
        if (!options.program.empty()) host.ForecastWinChance(options.program, options.assetsDir);
        return host.Run();
    });
}

// A save the game cannot open, or one that a second copy of the game holds, is said in the
// terminal and, since a player who started the game from a menu sees no terminal, in a box;
// without a display the box fails at once.
int TellingStartFailures(const std::function<int()>& play) {
    try {
        return play();
    } catch (const platform::NoDisplay& e) {
        // No box either: the terminal also says how to play without a window.
        platform::Log::Error("{}", e.what());
        platform::Log::Error(kHeadlessHint);
        return 1;
    } catch (const platform::StoreError& e) {
        platform::Log::Error("{}", e.what());
        std::string told = e.what();
        if (e.IsInUse()) {
            told = AlreadyRunningWords();
            platform::Log::Error("WindowHost: {}", told);
        }
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Rex & Rifles", OneSentenceALine(told).c_str(), nullptr);
        return 1;
    }
}
