#pragma once
#include <SDL.h>
#include <gtest/gtest.h>
#include <glm/vec2.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/Color.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteCache.h"
#include "platform/render/TextRenderer.h"

namespace platform {
class RectTransform;
class SceneObject;
}  // namespace platform

inline constexpr platform::Color kBackground{0, 0, 0, 255};
inline constexpr platform::Color kRed{255, 0, 0, 255};
inline constexpr platform::Color kGreen{0, 255, 0, 255};
inline constexpr platform::Color kBlue{0, 0, 255, 255};
inline constexpr platform::Color kYellow{255, 255, 0, 255};

// A saved frame read back from its PNG, so every check also goes through SavePng.
class Picture {
public:
    explicit Picture(const std::filesystem::path& file);
    bool Loaded() const { return surface_ != nullptr; }
    int Width() const { return surface_->w; }
    int Height() const { return surface_->h; }
    platform::Color At(int x, int y) const;
    // How many pixels of `area` are not `background`.
    int CountNot(platform::Color background, platform::FRect area) const;

private:
    struct SurfaceFree {
        void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
    };
    std::unique_ptr<SDL_Surface, SurfaceFree> surface_;
};

std::string Show(platform::Color c);

// A rect transform on `object` with the given layout.
platform::RectTransform& AddRect(platform::SceneObject& object, glm::vec2 anchorMin, glm::vec2 anchorMax,
                                 glm::vec2 sizeDelta, glm::vec2 anchoredPosition = {0, 0},
                                 glm::vec2 pivot = {0.5f, 0.5f});

// A new scene and a headless canvas-sized renderer with its sprite cache (the pictures of
// fixtures/) and text cache, the frame cleared to kBackground and the log empty.
class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override;

    // The frame so far, saved as PNG and read back; the file goes at once.
    Picture Snapshot(const std::string& name);
    // Where a picture of that name is saved; of this process only, as the tests also run side
    // by side.
    static std::filesystem::path PictureFile(const std::string& name);
    static int WarningsNaming(std::string_view text);

    // Declared after the renderer so that the textures they hold are destroyed before it.
    std::unique_ptr<platform::Renderer> renderer_;
    std::unique_ptr<platform::SpriteCache> sprites_;
    std::unique_ptr<platform::TextRenderer> texts_;
};
