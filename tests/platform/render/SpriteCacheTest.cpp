#include <gtest/gtest.h>

#include <SDL.h>

#include <utility>
#include <vector>

#include "platform/base/Log.h"
#include "platform/render/RenderFixture.h"
#include "platform/render/SpriteCache.h"

using platform::Color;

namespace {

class SpriteCacheTest : public RenderFixture {};

TEST_F(SpriteCacheTest, MissingSpriteWarnsOnceAndDrawsAChecker) {
    const platform::Log::Silence silence;
    SDL_Texture* first = sprites_->Get("ItemImage/Nobody", 160, 160);
    SDL_Texture* again = sprites_->Get("ItemImage/Nobody", 40, 300);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, again);
    EXPECT_EQ(WarningsNaming("ItemImage/Nobody"), 1);
    EXPECT_EQ(sprites_->Aspect("ItemImage/Nobody"), 1.0f);

    renderer_->DrawTexture(first, {0, 0, 160, 160}, Color::White());
    const Picture picture = Snapshot("missing");
    EXPECT_EQ(picture.At(40, 40), (Color{255, 0, 255, 255}));
    EXPECT_EQ(picture.At(120, 40), (Color{0, 0, 0, 255}));
    EXPECT_EQ(picture.At(120, 120), (Color{255, 0, 255, 255}));
}

TEST_F(SpriteCacheTest, SpriteIsRasterisedOncePerSizeBucket) {
    SDL_Texture* base = sprites_->Get("Solid", 100, 100);
    EXPECT_EQ(sprites_->Get("Solid", 97, 110), base);
    EXPECT_EQ(sprites_->RasterisedCount(), 1u);
    EXPECT_NE(sprites_->Get("Solid", 200, 100), base);
    EXPECT_EQ(sprites_->RasterisedCount(), 2u);
    EXPECT_EQ(sprites_->Aspect("Wide"), 2.0f);

    const std::vector<std::pair<int, int>> buckets = {{-5, 16},   {1, 16},    {16, 16},   {17, 32},      {255, 256},
                                                      {256, 256}, {257, 288}, {600, 640}, {100000, 4096}};
    for (const auto& [wanted, bucket] : buckets) {
        EXPECT_EQ(platform::SpriteCache::Bucket(wanted), bucket) << "wanted " << wanted;
    }
}

}  // namespace
