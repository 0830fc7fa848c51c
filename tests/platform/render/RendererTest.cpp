/*
 * Draws small scenes through the renderer and checks them by colour at chosen points, by the
 * bounding box of lit pixels or by counting callbacks. The fill and plain polygon tests use the
 * fixture's renderer, while the tests that depend on output size create headless ones. Drawing
 * positions are in canvas units of 720 by 1280, and the output may be smaller or larger, so
 * several checks convert between the two. Pixels are read through a saved PNG, through DrawnFrame
 * or straight from SDL, after the drawing and before another BeginFrame clears it.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/base/Log.h"
#include "platform/render/DrawnFrame.h"
#include "platform/render/RenderFixture.h"
#include "platform/render/Renderer.h"

using platform::Color;
using platform::FillMethod;
using platform::Renderer;

namespace {

class RendererTest : public RenderFixture {};

// A point to look at after drawing. The table loops expect kRed where filled is set and
// kBackground elsewhere, so a false probe catches paint that spills past an edge.
struct Probe {
    int x;
    int y;
    bool filled;
};

struct FillCase {
    const char* name;
    FillMethod method;
    // Share of the image to keep, from 0 for nothing to 1 for the whole; for a radial fill 0.25 is
    // a quarter turn.
    float amount;
    std::vector<Probe> probes;
};

// The image covers (100,100)-(500,500); its centre is (300,300).
TEST_F(RendererTest, FillCutsTheImageAsItsMethodSays) {
    // The radial cases pin down both the start and the direction: the sweep begins straight up and
    // runs clockwise. An amount of 0.125 is 45 degrees, so (320,150), about 8 degrees past the top
    // as seen from the centre, is covered, and (400,250), about 63 degrees past it, is not. Probes
    // beside a straight cut stay 10 pixels away from it, so the exact edge pixel does not matter.
    const std::vector<FillCase> cases = {
        {"horizontal half keeps the left",
         FillMethod::Horizontal,
         0.5f,
         {{150, 300, true}, {290, 300, true}, {310, 300, false}, {450, 300, false}}},
        {"vertical half keeps the bottom",
         FillMethod::Vertical,
         0.5f,
         {{300, 450, true}, {300, 310, true}, {300, 290, false}, {300, 150, false}}},
        {"radial quarter is the top-right",
         FillMethod::Radial360,
         0.25f,
         {{400, 200, true}, {200, 200, false}, {400, 400, false}, {200, 400, false}}},
        {"radial three quarters spares the top-left",
         FillMethod::Radial360,
         0.75f,
         {{400, 400, true}, {200, 400, true}, {200, 200, false}}},
        {"radial eighth is a wedge before the corner",
         FillMethod::Radial360,
         0.125f,
         {{320, 150, true}, {400, 250, false}, {280, 150, false}}},
        {"nothing at zero", FillMethod::Horizontal, 0.0f, {{150, 300, false}, {300, 300, false}}},
        {"everything at one", FillMethod::Radial360, 1.0f, {{110, 110, true}, {490, 490, true}, {200, 200, true}}},
    };
    for (const FillCase& c : cases) {
        // Clears the red of the case before, which would otherwise show at probes that expect the
        // background.
        renderer_->BeginFrame(kBackground);
        renderer_->DrawFilled(sprites_->Get("Solid", 400, 400), {100, 100, 400, 400}, Color::White(), c.method,
                              c.amount);
        const Picture picture = Snapshot("fill");
        ASSERT_TRUE(picture.Loaded());
        for (const Probe& p : c.probes) {
            const Color seen = picture.At(p.x, p.y);
            EXPECT_EQ(seen, p.filled ? kRed : kBackground)
                << c.name << " at (" << p.x << "," << p.y << ") saw " << Show(seen);
        }
    }
}

TEST_F(RendererTest, FillTurnsAboutThePivot) {
    // A left-half fill turned 90 degrees clockwise about the centre becomes the top half.
    renderer_->DrawFilled(sprites_->Get("Solid", 400, 400), {100, 100, 400, 400}, Color::White(),
                          FillMethod::Horizontal, 0.5f, 90.0f);
    const Picture picture = Snapshot("turned-fill");
    // Both probes lie at x = 300 and differ only in height, so a turn the other way would swap
    // their colours.
    EXPECT_EQ(picture.At(300, 150), kRed);
    EXPECT_EQ(picture.At(300, 450), kBackground);
}

TEST_F(RendererTest, LetterboxMapsWindowPointsAndScreenshotsTheCanvas) {
    // The canvas is fitted whole into the window: 360/720 gives a scale of 0.5, so it takes 360 by
    // 640 and leaves bars of (1280 - 640) / 2 = 320 above and below. Window point (90,480)
    // therefore maps to (90 / 0.5, (480 - 320) / 0.5) = (180,320).
    auto renderer = Renderer::CreateHeadless(360, 1280);
    ASSERT_NE(renderer, nullptr);
    EXPECT_FLOAT_EQ(renderer->OutputScale(), 0.5f);
    const std::vector<std::pair<glm::ivec2, glm::vec2>> points = {
        {{180, 640}, {360, 640}}, {{0, 320}, {0, 0}}, {{360, 960}, {720, 1280}}, {{90, 480}, {180, 320}}};
    for (const auto& [window, canvas] : points) {
        const glm::vec2 seen = renderer->WindowToCanvas(window.x, window.y);
        EXPECT_NEAR(seen.x, canvas.x, 0.01f) << window.x << "," << window.y;
        EXPECT_NEAR(seen.y, canvas.y, 0.01f) << window.x << "," << window.y;
    }
    renderer->BeginFrame(kBlue);
    // Covers the left half of the canvas, which is output columns 0 to 179, so (10,10) is red and
    // (350,630) keeps the clear colour. A saved height of 640 shows that the bars are left out of
    // the screenshot.
    renderer->FillRect({0, 0, 360, 1280}, kRed);
    const auto file = PictureFile("letterbox");
    ASSERT_TRUE(renderer->SavePng(file));
    const Picture picture(file);
    // The picture is already in memory, and a failing ASSERT leaves the test at once, so the file
    // is removed before the checks.
    std::filesystem::remove(file);
    ASSERT_TRUE(picture.Loaded());
    EXPECT_EQ(picture.Width(), 360);
    EXPECT_EQ(picture.Height(), 640);
    EXPECT_EQ(picture.At(10, 10), kRed);
    EXPECT_EQ(picture.At(350, 630), kBlue);

    // The failed save below is expected to log its path. Silence lasts to the end of the test, and
    // Contains must still find the message under it.
    const platform::Log::Silence silence;
    EXPECT_FALSE(renderer->SavePng("/nonexistent-folder/shot.png"));
    EXPECT_TRUE(platform::Log::Contains("/nonexistent-folder/shot.png"));
}

struct PolygonCase {
    const char* name;
    std::vector<glm::vec2> points;
    std::vector<Probe> probes;
};

TEST_F(RendererTest, PlainPolygonCoversItsShapeCutToTheCanvas) {
    // The probes sit close to the edges. The triangle's long side is x + y = 600, so (280,280) is
    // inside and (320,320) outside. The rectangle covers rows 200 to 299, its lower bound
    // excluded. The trapezoid's left side has reached x = -100 + 220 * 390 / 400 = 114.5 at row
    // 990, between the probes at 108 and 122.
    const std::vector<PolygonCase> cases = {
        {"triangle keeps to its edges",
         {{100, 100}, {500, 100}, {100, 500}},
         {{150, 150, true}, {280, 280, true}, {320, 320, false}, {90, 150, false}}},
        {"rectangle reaching past the canvas fills up to its edges",
         {{-50, 200}, {800, 200}, {800, 300}, {-50, 300}},
         {{0, 200, true}, {719, 299, true}, {360, 199, false}, {360, 300, false}}},
        {"trapezoid wider than the canvas keeps its slanted sides",
         {{-100, 600}, {820, 600}, {600, 1000}, {120, 1000}},
         {{5, 610, true}, {715, 610, true}, {108, 990, false}, {122, 990, true}, {360, 800, true}}},
        {"wholly off the canvas draws nothing", {{-300, 10}, {-10, 10}, {-10, 90}}, {{0, 50, false}}},
    };
    for (const PolygonCase& c : cases) {
        renderer_->BeginFrame(kBackground);
        renderer_->FillPolygon(c.points, kRed);
        // Built from the renderer itself, so unlike the fill test there is no file to name or
        // remove.
        const DrawnFrame frame(*renderer_);
        for (const Probe& p : c.probes) {
            const Color seen = frame.At({p.x, p.y});
            EXPECT_EQ(seen, p.filled ? kRed : kBackground)
                << c.name << " at (" << p.x << "," << p.y << ") saw " << Show(seen);
        }
    }
}

TEST_F(RendererTest, PlainPolygonBlendsWhenSeeThrough) {
    renderer_->BeginFrame(kBlue);
    renderer_->FillPolygon(std::vector<glm::vec2>{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {255, 0, 0, 128});
    const Color seen = DrawnFrame(*renderer_).At({50, 50});
    // Alpha 128 keeps 128/255 of the red and lets 127/255 of the blue through. The tolerance of 2
    // allows for rounding in the blend.
    EXPECT_NEAR(seen.r, 128, 2) << Show(seen);
    EXPECT_NEAR(seen.b, 127, 2) << Show(seen);
}

// The layer's calls are counted: signing them is one call, drawing them into the picture another.
TEST_F(RendererTest, CachedLayerIsRedrawnOnlyWhenItsCallsChangeAndCoversWhatCameBefore) {
    for (const float outputWidth : {720.0f, 360.0f}) {
        // A new renderer for each width has no layer kept yet, which is why the first step below
        // costs two calls.
        auto renderer = Renderer::CreateHeadless(static_cast<int>(outputWidth), 1280);
        ASSERT_NE(renderer, nullptr);
        int calls = 0;
        Color layerColor = kRed;
        // Draws one whole frame. The layer's callback reads layerColor by reference when it runs,
        // so setting the colour before calling this changes the layer's calls.
        const auto frame = [&] {
            renderer->BeginFrame(kBlue);
            renderer->FillRect({0, 0, 720, 1280}, kYellow);
            renderer->DrawCachedLayer([&] {
                ++calls;
                renderer->FillRect({100, 100, 200, 200}, layerColor);
            });
            renderer->FillRect({400, 400, 100, 100}, kGreen);
        };
        const float scale = outputWidth / 720.0f;
        // The first red frame signs and draws the layer, two calls. The second finds the same
        // signature and only signs, one call. Green changes the signature, so the pair repeats.
        const std::vector<std::pair<Color, int>> steps = {{kRed, 2}, {kRed, 1}, {kGreen, 2}, {kGreen, 1}};
        for (const auto& [color, expectedCalls] : steps) {
            layerColor = color;
            calls = 0;
            frame();
            EXPECT_EQ(calls, expectedCalls) << "output " << outputWidth << ", layer " << Show(color);
            const auto file = PictureFile("layer");
            ASSERT_TRUE(renderer->SavePng(file));
            const Picture drawn(file);
            std::filesystem::remove(file);
            ASSERT_TRUE(drawn.Loaded());
            // Takes canvas coordinates and reads the saved picture in output pixels: at width 360
            // the canvas point (450,450) is read at (225,225).
            const auto at = [&](int x, int y) {
                return drawn.At(static_cast<int>(static_cast<float>(x) * scale),
                                static_cast<int>(static_cast<float>(y) * scale));
            };
            EXPECT_EQ(at(200, 200), color) << "output " << outputWidth;
            // Yellow filled the whole canvas before the layer, yet the colour given to BeginFrame
            // shows here, outside the layer's own rectangle.
            EXPECT_EQ(at(50, 50), kBlue) << "the layer hides what came before it; output " << outputWidth;
            EXPECT_EQ(at(450, 450), kGreen) << "what comes after shows; output " << outputWidth;
        }
        // The same frame run between BeginSignature and EndSignature; the layer is still green
        // from the last step.
        renderer->BeginSignature();
        calls = 0;
        frame();
        renderer->EndSignature();
        EXPECT_EQ(calls, 1) << "signing signs the layer's calls once";
    }
}

struct PictureCase {
    int outputWidth;  // the canvas's width in output pixels; the height keeps its shape
    // Where the picture is placed, in canvas units; fractions are allowed and may be negative.
    glm::vec2 at;
    glm::ivec2 expectedCorner;  // in output pixels
};

// The lit output pixels of a frame in which only the picture was drawn, over black.
SDL_Rect LitOutput(Renderer& renderer, int width, int height) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    // A null rectangle reads the whole target, and the pitch is width * 4 because ARGB8888 takes
    // four bytes a pixel.
    SDL_RenderReadPixels(renderer.Sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4);
    // Starts inside out, so the first lit pixel sets all four bounds. If nothing is lit, the width
    // comes out as -width and the height as -height, which match no expected size.
    SDL_Rect lit{width, height, 0, 0};
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Masks off alpha, so an opaque black pixel still counts as unlit.
            if ((pixels[static_cast<size_t>(y * width + x)] & 0xFFFFFFu) == 0) continue;
            lit.x = std::min(lit.x, x);
            lit.y = std::min(lit.y, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    }
    lit.w = right - lit.x + 1;
    lit.h = bottom - lit.y + 1;
    return lit;
}

// A picture copied pixel for pixel keeps its own size in output pixels at every scale of the
// canvas, on the whole output pixel nearest to where it is placed, also past the left edge.
TEST_F(RendererTest, PictureIsCopiedAtItsOwnSizeOnWholeOutputPixels) {
    // The corner is the position times the scale, rounded to nearest: at width 360, (101.3,50.7) *
    // 0.5 = (50.65,25.35) gives (51,25), and at 1080, (10.1,20.2) * 1.5 = (15.15,30.3) gives
    // (15,30).
    const std::vector<PictureCase> cases = {{720, {100.4f, 50.6f}, {100, 51}},
                                            {360, {101.3f, 50.7f}, {51, 25}},
                                            {1080, {10.1f, 20.2f}, {15, 30}},
                                            {720, {-3.3f, 5.0f}, {-3, 5}}};
    for (const PictureCase& c : cases) {
        // Keeps the canvas's shape, for example 360 * 1280 / 720 = 640, so no bars shift the
        // picture.
        const int outputHeight = c.outputWidth * Renderer::kCanvasHeight / Renderer::kCanvasWidth;
        auto renderer = Renderer::CreateHeadless(c.outputWidth, outputHeight);
        ASSERT_NE(renderer, nullptr);
        SDL_Surface* solid = SDL_CreateRGBSurfaceWithFormat(0, 10, 6, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(solid, nullptr, 0xFFFF0000u);
        SDL_Texture* picture = SDL_CreateTextureFromSurface(renderer->Sdl(), solid);
        SDL_FreeSurface(solid);
        renderer->BeginFrame(kBackground);
        renderer->DrawPicture(picture, c.at, {0.0f, 0.0f}, Color::White());
        const SDL_Rect lit = LitOutput(*renderer, c.outputWidth, outputHeight);
        // Pixels past the left edge cannot be read back. With the corner at -3 the lit part starts
        // at 0 and is -3 + 10 - 0 = 7 pixels wide.
        const int left = std::max(c.expectedCorner.x, 0);
        EXPECT_EQ(lit.x, left) << c.outputWidth << " wide, at " << c.at.x;
        EXPECT_EQ(lit.y, c.expectedCorner.y) << c.outputWidth << " wide, at " << c.at.y;
        EXPECT_EQ(lit.w, c.expectedCorner.x + 10 - left) << c.outputWidth << " wide";
        EXPECT_EQ(lit.h, 6) << c.outputWidth << " wide";
        // The texture belongs to this iteration's renderer, so it has to go before the renderer
        // does.
        SDL_DestroyTexture(picture);
    }
}

}  // namespace
