/*
 * Checks how WindowPointer turns SDL mouse, touch and wheel events into pointer events on the
 * 720x1280 canvas. The fixture opens a window, builds raw SDL events in window pixels and sends
 * them through SDL's queue, so that SDL's own mapping takes part before Translate sees them. The
 * tests cover positions in several window shapes, which of several competing inputs drives the
 * pointer, and the sign and size of wheel turns. Touch events depend on the size last given to
 * Resize, and the pointer remembers a held finger between events, so presses and releases have to
 * be paired.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "app/WindowPointer.h"
#include "platform/render/Renderer.h"

namespace {

using Kind = platform::PointerInput::Kind;

// A real window on SDL's dummy video driver: SDL maps its events onto the letterboxed canvas
// the way it does on a display.
class WindowPointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = platform::Renderer::CreateWindow("pointer", 720, 1280);
        ASSERT_NE(window_, nullptr);
        sdlWindow_ = SDL_RenderGetWindow(window_->Sdl());
    }

    // size_ must follow the real window, because Finger divides by it. Draining drops the events
    // the size change queued, so the next Through starts with an empty queue.
    void Resize(int width, int height) {
        SDL_SetWindowSize(sdlWindow_, width, height);
        size_ = {width, height};
        Drain();
    }

    // Delivers `event` through SDL's queue and returns what the pointer makes of it.
    std::optional<platform::PointerInput::Event> Through(SDL_Event event) {
        SDL_PushEvent(&event);
        std::optional<platform::PointerInput::Event> result;
        // The queue is emptied rather than read once, since SDL may add events of its own. If
        // several translate, the last one is returned.
        for (SDL_Event out; SDL_PollEvent(&out);) {
            if (auto pointer = pointer_.Translate(out)) result = pointer;
        }
        return result;
    }

    // x and y are window pixels. Motion and button events are laid out differently in SDL's union,
    // so each is filled through its own member; a motion ignores `button`.
    SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) const {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion = {type, 0, SDL_GetWindowID(sdlWindow_), which, 0, x, y, 0, 0};
        } else {
            event.button = {type, 0, SDL_GetWindowID(sdlWindow_), which, button, SDL_PRESSED, 1, 0, x, y};
        }
        return event;
    }

    // SDL reports touches as fractions of the window, so the pixel is divided by the window's
    // size: x 100 in a window 360 wide becomes about 0.278.
    SDL_Event Finger(Uint32 type, SDL_FingerID id, glm::vec2 windowPoint, SDL_TouchID touch = 1) const {
        SDL_Event event{};
        event.tfinger.type = type;
        event.tfinger.touchId = touch;
        event.tfinger.fingerId = id;
        event.tfinger.x = windowPoint.x / static_cast<float>(size_.x);
        event.tfinger.y = windowPoint.y / static_cast<float>(size_.y);
        event.tfinger.windowID = SDL_GetWindowID(sdlWindow_);
        return event;
    }

    static void Drain() {
        for (SDL_Event out; SDL_PollEvent(&out);) {
        }
    }

    std::unique_ptr<platform::Renderer> window_;
    // Borrowed from the renderer in window_, so it is valid only while that lives.
    SDL_Window* sdlWindow_ = nullptr;
    glm::ivec2 size_{720, 1280};
    // Carries the driving finger from one event to the next; gtest builds a new fixture for each
    // test, so nothing held leaks into another.
    WindowPointer pointer_;
};

// One window size with a point in it and the canvas point expected there. For 1000x1000 the scale
// is min(1000/720, 1000/1280) = 0.78125, so the canvas is 562.5 wide with bars of 218.75; window x
// 250 gives (250 - 218.75) / 0.78125 = 40.
struct MappingCase {
    glm::ivec2 window;
    glm::vec2 windowPoint;
    glm::vec2 canvasPoint;
};

// Scaled to fit and centred: bars left and right of a wide window, above and below a tall one.
constexpr MappingCase kMappings[] = {
    {{720, 1280}, {360, 640}, {360, 640}},
    {{360, 640}, {180, 320}, {360, 640}},
    {{360, 640}, {0, 0}, {0, 0}},
    {{1440, 2560}, {720, 1280}, {360, 640}},
    {{1000, 1000}, {500, 500}, {360, 640}},
    {{1000, 1000}, {250, 0}, {40, 0}},
    {{1000, 1000}, {781.25f, 1000}, {720, 1280}},
    {{720, 2000}, {360, 360}, {360, 0}},
    {{720, 2000}, {0, 1000}, {0, 640}},
};

}  // namespace

TEST_F(WindowPointerTest, MouseAndFingerLandOnTheSameCanvasPointInEveryWindowShape) {
    for (const MappingCase& c : kMappings) {
        Resize(c.window.x, c.window.y);
        SCOPED_TRACE(testing::Message() << "window " << c.window.x << "x" << c.window.y << ", point " << c.windowPoint.x
                                        << "," << c.windowPoint.y);
        // SDL hands mouse positions over in whole canvas pixels.
        const auto mouse =
            Through(Mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(c.windowPoint.x), static_cast<int>(c.windowPoint.y)));
        ASSERT_TRUE(mouse.has_value());
        EXPECT_EQ(mouse->kind, Kind::Press);
        // The mouse gets a wider tolerance than the finger because its position is rounded: 781.25
        // is sent as 781, which maps to about 719.7 instead of 720.
        EXPECT_NEAR(mouse->position.x, c.canvasPoint.x, 1.5f);
        EXPECT_NEAR(mouse->position.y, c.canvasPoint.y, 1.5f);
        Through(Mouse(SDL_MOUSEBUTTONUP, 0, 0));

        const auto finger = Through(Finger(SDL_FINGERDOWN, 1, c.windowPoint));
        ASSERT_TRUE(finger.has_value());
        EXPECT_EQ(finger->kind, Kind::Press);
        EXPECT_NEAR(finger->position.x, c.canvasPoint.x, 0.5f);
        EXPECT_NEAR(finger->position.y, c.canvasPoint.y, 0.5f);
        // The finger has to be lifted before the next case, or its press would still be held when
        // the next one arrives.
        Through(Finger(SDL_FINGERUP, 1, c.windowPoint));
    }
}

// The window is half the canvas size, so canvas positions are twice the window's. Finger 7 stays
// down through all the refused events, and its later move and release must still be accepted.
TEST_F(WindowPointerTest, OneTouchPressesOnceAndOnlyTheFirstFingerDrives) {
    Resize(360, 640);
    const auto down = Through(Finger(SDL_FINGERDOWN, 7, {100, 100}));
    ASSERT_TRUE(down.has_value());
    EXPECT_EQ(down->kind, Kind::Press);
    // SDL's mouse copy of the same touch, a second finger, and the right button are not the pointer.
    EXPECT_FALSE(Through(Mouse(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)).has_value());
    EXPECT_FALSE(Through(Mouse(SDL_MOUSEMOTION, 120, 120, 0, SDL_TOUCH_MOUSEID)).has_value());
    EXPECT_FALSE(Through(Finger(SDL_FINGERDOWN, 8, {200, 200})).has_value());
    EXPECT_FALSE(Through(Finger(SDL_FINGERMOTION, 8, {210, 210})).has_value());
    EXPECT_FALSE(Through(Mouse(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_BUTTON_RIGHT)).has_value());
    EXPECT_FALSE(Through(Finger(SDL_FINGERDOWN, 1, {0, 0}, SDL_MOUSE_TOUCHID)).has_value())
        << "a touch SDL made of the mouse";

    const auto move = Through(Finger(SDL_FINGERMOTION, 7, {150, 100}));
    ASSERT_TRUE(move.has_value());
    EXPECT_EQ(move->kind, Kind::Move);
    // Window x 150 at scale 0.5 is canvas x 300.
    EXPECT_NEAR(move->position.x, 300.0f, 0.5f);
    const auto up = Through(Finger(SDL_FINGERUP, 7, {150, 100}));
    ASSERT_TRUE(up.has_value());
    EXPECT_EQ(up->kind, Kind::Release);
    // The first finger gone, the next one takes over.
    const auto next = Through(Finger(SDL_FINGERDOWN, 8, {180, 320}));
    ASSERT_TRUE(next.has_value());
    EXPECT_NEAR(next->position.y, 640.0f, 0.5f);
}

TEST_F(WindowPointerTest, TheWheelTurnsInNotchesAwayFromThePlayerWhicheverWayTheSystemFlipsIt) {
    struct Case {
        const char* what;
        float preciseX;
        float preciseY;
        Uint32 direction;
        Uint32 which;
        // Empty when the event must give no pointer event at all.
        std::optional<float> notches;
    };
    const Case cases[] = {
        {"one notch away", 0, 1, SDL_MOUSEWHEEL_NORMAL, 0, 1.0f},
        {"two notches towards", 0, -2, SDL_MOUSEWHEEL_NORMAL, 0, -2.0f},
        {"a trackpad's part of a notch", 0, 0.25f, SDL_MOUSEWHEEL_NORMAL, 0, 0.25f},
        {"natural scrolling reports it flipped", 0, 1, SDL_MOUSEWHEEL_FLIPPED, 0, -1.0f},
        {"sideways only", 1, 0, SDL_MOUSEWHEEL_NORMAL, 0, std::nullopt},
        {"a touch's copy", 0, 1, SDL_MOUSEWHEEL_NORMAL, SDL_TOUCH_MOUSEID, std::nullopt},
    };
    for (const Case& c : cases) {
        SDL_Event event{};
        event.wheel.type = SDL_MOUSEWHEEL;
        event.wheel.windowID = SDL_GetWindowID(sdlWindow_);
        event.wheel.which = c.which;
        // The whole-number fields lose fractions: 0.25 becomes 0, so the trackpad case passes only
        // if the precise value is used.
        event.wheel.x = static_cast<Sint32>(c.preciseX);
        event.wheel.y = static_cast<Sint32>(c.preciseY);
        event.wheel.preciseX = c.preciseX;
        event.wheel.preciseY = c.preciseY;
        event.wheel.direction = c.direction;
        const auto wheel = Through(event);
        // Presence is compared first, so once the empty cases are skipped below, both optionals
        // hold a value to compare.
        ASSERT_EQ(wheel.has_value(), c.notches.has_value()) << c.what;
        if (!wheel) continue;
        EXPECT_EQ(wheel->kind, Kind::Wheel) << c.what;
        EXPECT_FLOAT_EQ(wheel->notches, *c.notches) << c.what;
    }
}
