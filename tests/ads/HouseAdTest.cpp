#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>

#include "ads/HouseAd.h"
#include "platform/base/Log.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteCache.h"
#include "platform/render/TextRenderer.h"
#include "platform/scene/MainThreadQueue.h"
#include "platform/services/HouseAdService.h"

namespace {

using platform::Color;

Color PixelAt(platform::Renderer& renderer, int x, int y) {
    uint32_t pixel = 0;
    const SDL_Rect one{x, y, 1, 1};
    SDL_RenderReadPixels(renderer.Sdl(), &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    return {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8), static_cast<uint8_t>(pixel), 255};
}

TEST(HouseAdTest, TheBannerStripAndTheShowingAdAreDrawnOverEverythingWithOurArt) {
    auto renderer =
        platform::Renderer::CreateHeadless(platform::Renderer::kCanvasWidth, platform::Renderer::kCanvasHeight);
    ASSERT_NE(renderer, nullptr);
    platform::SpriteCache sprites(renderer->Sdl(), REX_ASSETS);
    platform::TextRenderer texts(renderer->Sdl());
    platform::MainThreadQueue::RunPending();  // nothing left over from other tests
    platform::Log::Clear();
    platform::HouseAdService ads(0.0f, HouseAd());
    const Color white = Color::White();

    ads.CreateBanner("b");
    ads.SetBannerBackgroundColor("b", 0, 0, 0, 1);
    ads.ShowBanner("b");
    renderer->BeginFrame(white);
    ads.Draw(*renderer, sprites, texts);
    EXPECT_EQ(PixelAt(*renderer, 4, 1276), Color::Black()) << "the strip at the bottom";
    EXPECT_EQ(PixelAt(*renderer, 4, 600), white) << "nothing else is covered";

    ads.LoadInterstitial("i");
    ads.Update(0.0f);
    platform::MainThreadQueue::RunPending();
    ads.ShowInterstitial("i");
    ASSERT_TRUE(ads.IsShowing());
    renderer->BeginFrame(white);
    ads.Draw(*renderer, sprites, texts);
    EXPECT_NE(PixelAt(*renderer, 4, 600), white) << "the ad covers the screen";
    EXPECT_NE(PixelAt(*renderer, 360, 900), PixelAt(*renderer, 4, 600)) << "the card is drawn on the cover";
    EXPECT_FALSE(platform::Log::Contains("Ads/")) << "our ad art must be found";
}

}  // namespace
