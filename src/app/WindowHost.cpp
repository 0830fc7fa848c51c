#include "app/WindowHost.h"

#include <SDL.h>

#include <algorithm>

#include "app/FrameDrawer.h"
#include "app/GameSession.h"
#include "platform/Engine.h"
#include "platform/SystemInfo.h"

namespace {

// A long stall (a dragged window, a debugger) must not become one giant game step.
constexpr float kLongestStep = 0.1f;

bool WantsQuit(const SDL_Event& event) {
    return event.type == SDL_QUIT || (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE);
}

glm::vec2 CanvasPoint(Sint32 x, Sint32 y) { return {static_cast<float>(x), static_cast<float>(y)}; }

// SDL reports mouse positions in canvas pixels once the renderer has its logical size, and
// turns touches into mouse events, so one path serves mouse and finger.
void ForwardPointer(const SDL_Event& event, GameSession& pointer) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) pointer.Press(CanvasPoint(event.button.x, event.button.y));
            break;
        case SDL_MOUSEMOTION:
            pointer.Move(CanvasPoint(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) pointer.Release(CanvasPoint(event.button.x, event.button.y));
            break;
        default:
            break;
    }
}

}  // namespace

int RunWindow(const LaunchOptions& options) {
    GameSession session(options);
    platform::SystemInfo::SetCanOpenUrls(true);
    auto window = platform::Renderer::CreateWindow("Rex & Rifles", 540, 960);
    if (!window) return 1;
    FrameDrawer drawer(std::move(window));
    Uint64 last = SDL_GetPerformanceCounter();
    for (bool running = true; running;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (WantsQuit(event)) running = false;
            ForwardPointer(event, session);
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        const float seconds = static_cast<float>(now - last) / static_cast<float>(SDL_GetPerformanceFrequency());
        last = now;
        session.Step(std::min(seconds, kLongestStep));
        drawer.Draw(&session.Ads());
        drawer.Output().EndFrame();
    }
    return 0;
}
