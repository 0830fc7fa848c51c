/*
 * Draws small scenes into a headless 720 by 1280 renderer and reads single pixels back to tell
 * what ended up on top. One test expects a null renderer to be refused with an exception. The
 * other draws twice with one drawer, and its second half builds on the scene that the first half
 * left.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "app/FrameDrawer.h"
#include "platform/render/Camera.h"
#include "platform/render/NoDisplay.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

using platform::Color;
using platform::SceneObject;

constexpr Color kRed{255, 0, 0, 255};
constexpr Color kBlue{0, 0, 255, 255};

// Asks for ARGB8888, so red is in bits 16 to 23, green in 8 to 15 and blue in the low byte:
// 0xFFFF0000 comes out as {255, 0, 0}. The alpha is not taken from the pixel but set to 255, to
// compare equal to the constants above.
Color PixelAt(platform::Renderer& renderer, int x, int y) {
    const SDL_Rect one{x, y, 1, 1};
    uint32_t pixel = 0;
    SDL_RenderReadPixels(renderer.Sdl(), &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    return {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8), static_cast<uint8_t>(pixel), 255};
}

TEST(FrameDrawerTest, RefusesToDrawWithoutARenderer) {
    try {
        FrameDrawer drawer(nullptr);
        // Reached only when the constructor did not throw; without it such a run would pass
        // unnoticed.
        ADD_FAILURE() << "a drawer without a renderer was made";
    } catch (const platform::NoDisplay& error) {
        EXPECT_NE(std::string(error.what()).find("FrameDrawer: no renderer"), std::string::npos) << error.what();
    }
}

TEST(FrameDrawerTest, ScreensGoOverTheWorldAndDrawWithoutACamera) {
    SceneObject& root = platform::Engine::Reset(1).Root();
    SceneObject& eye = root.CreateChild("Main Camera");
    eye.SetTag("MainCamera");
    eye.SetPosition({0, 0, -5});
    eye.AddComponent<platform::Camera>();
    // A billboard filling the middle of the canvas.
    SceneObject& unit = root.CreateChild("Unit");
    unit.SetPosition({0, -2, 0});
    auto& body = unit.AddComponent<platform::SpriteRenderer>();
    body.height = 4.0f;
    body.color = kRed;
    // A screen strip across the middle, over the billboard.
    SceneObject& canvas = root.CreateChild("Canvas");
    canvas.AddComponent<platform::Canvas>();
    auto& strip = canvas.AddComponent<platform::RectTransform>();
    // Equal y anchors give no height of their own, so sizeDelta alone makes the strip 100 high,
    // while the x anchors stretch it over the full width. Row 640 is the middle; row 500 is 140
    // rows away, clear of the strip, and shows the billboard.
    strip.anchorMin = {0, 0.5f};
    strip.anchorMax = {1, 0.5f};
    strip.sizeDelta = {0, 100};
    canvas.AddComponent<platform::Image>().color = kBlue;

    FrameDrawer drawer(platform::Renderer::CreateHeadless(720, 1280));
    drawer.Draw();
    EXPECT_EQ(PixelAt(drawer.Output(), 360, 500), kRed) << "the world";
    EXPECT_EQ(PixelAt(drawer.Output(), 360, 640), kBlue) << "the screen over the world";

    // The object and its Camera component stay; only the tag goes, so the second draw shows that
    // the tag decides.
    eye.SetTag("Untagged");
    drawer.Draw();
    EXPECT_NE(PixelAt(drawer.Output(), 360, 500), kRed) << "no main camera, no world";
    EXPECT_EQ(PixelAt(drawer.Output(), 360, 640), kBlue) << "the screens all the same";
}

}  // namespace
