/*
 * Drives a FlatPictureCache on a headless renderer with a solid red 8 x 8 source texture. The
 * tests describe quads by centre, side and angle, make pictures of them, and then ask with which
 * corners a picture is found again, how many can be made in one frame, which one goes when the
 * cache is full and when making is refused. A refusal shows as a null texture in the returned
 * picture. NextFrame renews the allowance of pictures, so where it is called between makes decides
 * the results.
 */
#include "platform/render/FlatPictureCache.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cmath>
#include <memory>

#include <glm/trigonometric.hpp>

#include "platform/render/Renderer.h"

using platform::FlatPictureCache;
using platform::Renderer;

namespace {

// A square of `side` output pixels around `centre`, turned `degrees` clockwise: its corners and
// the two triangles that draw it.
struct Quad {
    FlatPictureCache::Corners corners;
    std::array<SDL_Vertex, 4> vertices;
    // With the corners in the order top-left, top-right, bottom-left, bottom-right, both triangles
    // share the diagonal from corner 0 to corner 3.
    std::array<int, 6> indices{0, 1, 3, 0, 3, 2};

    Quad(glm::vec2 centre, float side, float degrees) {
        const float radians = glm::radians(degrees);
        const glm::vec2 across = glm::vec2(std::cos(radians), std::sin(radians)) * side;
        // A quarter turn of across. As y grows downwards, 0 degrees gives across (side, 0) and
        // down (0, side).
        const glm::vec2 down{-across.y, across.x};
        // Half of each edge back from the centre: a side of 40 at 0 degrees around (100, 100)
        // starts at (80, 80).
        const glm::vec2 topLeft = centre - (across + down) * 0.5f;
        corners = {topLeft, topLeft + across, topLeft + down, topLeft + across + down};
        const std::array<glm::vec2, 4> uvs{{{0, 0}, {1, 0}, {0, 1}, {1, 1}}};
        for (size_t i = 0; i < 4; ++i) {
            vertices[i] = {{corners[i].x, corners[i].y}, {255, 255, 255, 255}, {uvs[i].x, uvs[i].y}};
        }
    }
};

class FlatPictureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer_ = Renderer::CreateHeadless(Renderer::kCanvasWidth, Renderer::kCanvasHeight);
        ASSERT_NE(renderer_, nullptr);
        SDL_Surface* red = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(red, nullptr, SDL_MapRGBA(red->format, 255, 0, 0, 255));
        source_ = SDL_CreateTextureFromSurface(renderer_->Sdl(), red);
        SDL_FreeSurface(red);
        cache_ = std::make_unique<FlatPictureCache>();
        // Make and Find take no renderer, so the cache is handed it here, before the first of
        // them.
        cache_->NextFrame(renderer_->Sdl());
    }
    void TearDown() override { cache_.reset(); }

    FlatPictureCache::Picture Make(Quad quad) {
        return cache_->Make(source_, quad.corners, quad.vertices, quad.indices);
    }

    std::unique_ptr<Renderer> renderer_;
    SDL_Texture* source_ = nullptr;
    std::unique_ptr<FlatPictureCache> cache_;
};

TEST_F(FlatPictureCacheTest, OnePictureServesQuadsTurnedAndSizedWithinItsSteps) {
    const Quad made({100, 100}, 40, 30);
    const FlatPictureCache::Picture picture = Make(made);
    ASSERT_NE(picture.texture, nullptr);
    int w = 0;
    int h = 0;
    SDL_QueryTexture(picture.texture, nullptr, nullptr, &w, &h);
    // The width is that of the upright box around the turned square: 40 * (0.866 + 0.5) = 54.6, so
    // whole widths from 53 to 56 pass.
    EXPECT_NEAR(w, 40 * (std::cos(glm::radians(30.0f)) + std::sin(glm::radians(30.0f))), 2);
    EXPECT_NEAR(picture.pivot.x, 0.5f, 0.03f);
    struct Case {
        const char* name;
        Quad quad;
        bool found;
    };
    // An offset of 0.4 of a step must still hit and a whole step must miss. A half turn leaves the
    // outline as it was, so the order of the corners has to count too.
    const Case cases[] = {
        {"elsewhere on screen", Quad({400, 900.4f}, 40, 30), true},
        {"turned a little", Quad({100, 100}, 40, 30 + FlatPictureCache::kTurnStep * 0.4f), true},
        {"a little larger", Quad({100, 100}, 40 + FlatPictureCache::kSizeStep * 0.4f, 30), true},
        {"turned a step", Quad({100, 100}, 40, 30 + FlatPictureCache::kTurnStep), false},
        {"a step larger", Quad({100, 100}, 40 + FlatPictureCache::kSizeStep, 30), false},
        {"turned half round, the picture upside down", Quad({100, 100}, 40, 30 + 180), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cache_->Find(source_, c.quad.corners).texture, c.found ? picture.texture : nullptr);
    }
    SDL_Texture* other = SDL_CreateTexture(renderer_->Sdl(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 8, 8);
    EXPECT_EQ(cache_->Find(other, made.corners).texture, nullptr) << "another sprite's picture";
}

TEST_F(FlatPictureCacheTest, AFewAreMadeAFrameAndTheLongestUnusedGoes) {
    float degrees = 0.0f;
    // Moves on by a whole turn step at each call, so no two of these quads can share a picture.
    const auto next = [&] { return Quad({200, 200}, 30, degrees += FlatPictureCache::kTurnStep); };
    for (int i = 0; i < FlatPictureCache::kMadePerFrame; ++i) EXPECT_NE(Make(next()).texture, nullptr);
    EXPECT_EQ(Make(next()).texture, nullptr) << "the rest wait for the frames after";
    const Quad first({200, 200}, 30, FlatPictureCache::kTurnStep);
    while (cache_->Size() < FlatPictureCache::kMaxPictures) {
        cache_->NextFrame(renderer_->Sdl());
        // Looking up the first picture in each frame keeps it recently used while the cache fills.
        ASSERT_NE(cache_->Find(source_, first.corners).texture, nullptr);
        // At 3 degrees a picture, 120 of them go once round the circle; the whole-number division
        // then makes the side one larger for the next round.
        for (int i = 0; i < FlatPictureCache::kMadePerFrame && cache_->Size() < FlatPictureCache::kMaxPictures; ++i)
            ASSERT_NE(Make(Quad({200, 200}, 30 + static_cast<float>(cache_->Size() / 120), degrees += 3.0f)).texture,
                      nullptr);
    }
    // The frame that filled the cache may have spent its allowance, so the extra picture needs a
    // new one.
    cache_->NextFrame(renderer_->Sdl());
    const Quad second({200, 200}, 30, 2 * FlatPictureCache::kTurnStep);
    ASSERT_NE(Make(Quad({200, 200}, 90, 0)).texture, nullptr);
    EXPECT_EQ(cache_->Size(), FlatPictureCache::kMaxPictures);
    EXPECT_NE(cache_->Find(source_, first.corners).texture, nullptr) << "used every frame, kept";
    EXPECT_EQ(cache_->Find(source_, second.corners).texture, nullptr) << "never used again, gone";
}

TEST_F(FlatPictureCacheTest, NothingIsMadeWhileTheRendererDrawsIntoAPicture) {
    SDL_Texture* layer =
        SDL_CreateTexture(renderer_->Sdl(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 64, 64);
    ASSERT_EQ(SDL_SetRenderTarget(renderer_->Sdl(), layer), 0);
    EXPECT_EQ(Make(Quad({20, 20}, 20, 10)).texture, nullptr);
    EXPECT_EQ(SDL_GetRenderTarget(renderer_->Sdl()), layer);
    SDL_SetRenderTarget(renderer_->Sdl(), nullptr);
    // The quad refused above is made once the renderer's own target is back, so the layer alone
    // was the reason.
    EXPECT_NE(Make(Quad({20, 20}, 20, 10)).texture, nullptr);
    EXPECT_EQ(Make(Quad({20, 20}, FlatPictureCache::kMaxSide + 1.0f, 0)).texture, nullptr) << "too large";
}

}  // namespace
