/*
 * Finds a widget by running the save headless up to the main screen, and turns a point into a left
 * click in SDL's queue.
 */
#include "WindowClick.h"

#include <SDL.h>

#include <stdexcept>
#include <string>

#include "app/GameProbe.h"
#include "app/HeadlessHost.h"
#include "core/GamTools.h"

namespace {

SDL_Event Button(Uint32 type, glm::vec2 at) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = static_cast<Sint32>(at.x);
    event.button.y = static_cast<Sint32>(at.y);
    return event;
}

}  // namespace

glm::vec2 WindowClick::WidgetCentre(LaunchOptions options, const char* widget) {
    options.mode = LaunchMode::Headless;
    HeadlessHost host(options);
    const int openingAd = host.Session().Store().GetInt(GamTools::IsOnceOpenGameKey, 1);
    // Gives up after 600 frames without an error of its own; the widget lookup below then decides.
    for (int frame = 0; frame < 600 && !GameProbe::IsOpen("GamUI"); ++frame) host.Advance(1);
    host.Advance(30);
    std::string why;
    const auto centre = GameProbe::WidgetCentre(widget, why);
    // Restored before the throw, so a missing widget leaves the key as read too.
    host.Session().Store().SetInt(GamTools::IsOnceOpenGameKey, openingAd);
    if (!centre) throw std::runtime_error(std::string("WindowClick: no ") + widget + ": " + why);
    return *centre;
}

void WindowClick::Push(glm::vec2 at) {
    SDL_Event click[] = {Button(SDL_MOUSEBUTTONDOWN, at), Button(SDL_MOUSEBUTTONUP, at)};
    // Adds both events under one queue lock, so no other event lands between press and release.
    SDL_PeepEvents(click, 2, SDL_ADDEVENT, 0, 0);
}
