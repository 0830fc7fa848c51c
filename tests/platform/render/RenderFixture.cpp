/*
 * Sets up a headless renderer with its caches for render tests and reads drawn frames back as
 * pixels. SetUp resets the engine, makes the renderer before the caches that take its SDL handle,
 * and begins a frame, so a test can draw at once. Snapshot then saves that frame and returns it as
 * a Picture, which is to be asked for Loaded() before its size or pixels.
 */
#include "platform/render/RenderFixture.h"

#include <SDL_image.h>
#include <unistd.h>

#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"

using platform::Color;

// Converting to ARGB8888 lets At read one 32-bit word a pixel, whatever format the PNG loaded as.
// When loading or converting fails, surface_ stays null.
Picture::Picture(const std::filesystem::path& file) {
    std::unique_ptr<SDL_Surface, SurfaceFree> loaded(IMG_Load(file.string().c_str()));
    if (loaded) surface_.reset(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

Color Picture::At(int x, int y) const {
    // The pitch is the length of a row in bytes, which may exceed the width times 4. The point
    // must lie inside the picture.
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
    const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
    uint8_t r, g, b, a;
    SDL_GetRGBA(pixel, surface_->format, &r, &g, &b, &a);
    return {r, g, b, a};
}

// The right and bottom edges are left out: {300, 600, 60, 80} covers x 300 to 359 and y 600 to
// 679.
int Picture::CountNot(Color background, platform::FRect area) const {
    int count = 0;
    for (int y = static_cast<int>(area.y); y < static_cast<int>(area.y + area.h); ++y) {
        for (int x = static_cast<int>(area.x); x < static_cast<int>(area.x + area.w); ++x) {
            count += At(x, y) == background ? 0 : 1;
        }
    }
    return count;
}

std::string Show(Color c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

platform::RectTransform& AddRect(platform::SceneObject& object, glm::vec2 anchorMin, glm::vec2 anchorMax,
                                 glm::vec2 sizeDelta, glm::vec2 anchoredPosition, glm::vec2 pivot) {
    auto& rect = object.AddComponent<platform::RectTransform>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.sizeDelta = sizeDelta;
    rect.anchoredPosition = anchoredPosition;
    rect.pivot = pivot;
    return rect;
}

void RenderFixture::SetUp() {
    // Canvases left alive by earlier tests would draw into these frames.
    platform::Engine::Reset(1);
    renderer_ = platform::Renderer::CreateHeadless(platform::Renderer::kCanvasWidth, platform::Renderer::kCanvasHeight);
    ASSERT_NE(renderer_, nullptr);
    sprites_ =
        std::make_unique<platform::SpriteCache>(renderer_->Sdl(), std::string(REX_TESTS) + "/platform/render/fixtures");
    texts_ = std::make_unique<platform::TextRenderer>(renderer_->Sdl());
    renderer_->BeginFrame(kBackground);
    // Last, so that warnings from the set-up do not count in WarningsNaming.
    platform::Log::Clear();
}

Picture RenderFixture::Snapshot(const std::string& name) {
    const auto file = PictureFile(name);
    EXPECT_TRUE(renderer_->SavePng(file));
    // The constructor reads the whole file, so it can be removed right after.
    Picture picture(file);
    std::filesystem::remove(file);
    return picture;
}

std::filesystem::path RenderFixture::PictureFile(const std::string& name) {
    return std::filesystem::path(::testing::TempDir()) /
           ("rex-render-" + std::to_string(::getpid()) + "-" + name + ".png");
}

int RenderFixture::WarningsNaming(std::string_view text) {
    int count = 0;
    for (const auto& line : platform::Log::Lines()) {
        count += line.level == platform::LogLevel::Warning && line.text.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}
