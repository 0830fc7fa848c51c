/*
 * Turns picture files into textures and keeps one per file and size step, so that repeated draws
 * reuse it. Get rounds the wanted size up to a step, looks the file up by path, and makes a
 * texture only when that size is not kept yet. An empty path stands for plain white, and a picture
 * that is missing or cannot be drawn is replaced by a checker. The textures belong to the cache
 * until it is destroyed, which has to happen before the renderer is.
 */
#include "platform/SpriteCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <bit>

#include "platform/Log.h"

namespace platform {
namespace {

constexpr int kMinBucket = 16;
constexpr int kMaxBucket = 4096;
constexpr int kPlaceholderSize = 16;
constexpr int kPlaceholderCell = 8;

// The surface stays the caller's to free, whether or not a texture comes back.
SDL_Texture* TextureOf(SDL_Renderer* renderer, SDL_Surface* surface, SDL_ScaleMode scaleMode) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    if (texture != nullptr) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, scaleMode);
    }
    return texture;
}

// Magenta and black squares: loud enough to be noticed, never mistaken for art.
SDL_Surface* CheckerSurface() {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kPlaceholderSize, kPlaceholderSize, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return nullptr;
    const Uint32 magenta = SDL_MapRGBA(surface->format, 255, 0, 255, 255);
    const Uint32 black = SDL_MapRGBA(surface->format, 0, 0, 0, 255);
    for (int y = 0; y < kPlaceholderSize; y += kPlaceholderCell) {
        for (int x = 0; x < kPlaceholderSize; x += kPlaceholderCell) {
            const SDL_Rect cell{x, y, kPlaceholderCell, kPlaceholderCell};
            // Cells whose column and row add up to an even number are magenta: those at (0,0) and
            // (8,8), while (8,0) and (0,8) are black.
            SDL_FillRect(surface, &cell, ((x + y) / kPlaceholderCell) % 2 == 0 ? magenta : black);
        }
    }
    return surface;
}

}  // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer, std::filesystem::path assetsRoot)
    : renderer_(renderer), root_(std::move(assetsRoot)) {}

SpriteCache::~SpriteCache() {
    for (auto& [path, sprite] : files_) {
        for (const SizedTexture& sized : sprite.sizes) SDL_DestroyTexture(sized.texture);
    }
    if (placeholder_ != nullptr) SDL_DestroyTexture(placeholder_);
    if (white_ != nullptr) SDL_DestroyTexture(white_);
}

// Rounds up to a multiple of an eighth of the power of two at or below the size, and of at least
// 16. For 300 that power is 256 and the step 32, giving 320; for 100 the step is 16, giving 112. A
// picture that grows smoothly thus needs a few textures, not one per pixel of size.
int SpriteCache::Bucket(int pixels) {
    const int wanted = std::clamp(pixels, kMinBucket, kMaxBucket);
    const int step = std::max(kMinBucket, static_cast<int>(std::bit_floor(static_cast<unsigned>(wanted))) / 8);
    return (wanted + step - 1) / step * step;
}

SDL_Texture* SpriteCache::Get(std::string_view resourcePath, int pixelW, int pixelH) {
    if (resourcePath.empty()) return White();
    const int width = Bucket(pixelW);
    const int height = Bucket(pixelH);
    SpriteFile& sprite = File(resourcePath);
    // An empty file name marks a picture that was not found or that failed to draw earlier.
    if (sprite.file.empty()) return Placeholder();
    for (const SizedTexture& sized : sprite.sizes) {
        if (sized.width == width && sized.height == height) return sized.texture;
    }
    return Rasterise(sprite, resourcePath, width, height);
}

float SpriteCache::Aspect(std::string_view resourcePath) {
    if (resourcePath.empty()) return 1.0f;
    SpriteFile& sprite = File(resourcePath);
    // Zero means not measured yet. A failed measurement is stored as 1, so the file is not loaded
    // again for it.
    if (sprite.aspect == 0.0f) {
        SDL_Surface* natural = sprite.file.empty() ? nullptr : LoadSurface(sprite, 0, 0);
        const bool sized = natural != nullptr && natural->w > 0 && natural->h > 0;
        sprite.aspect = sized ? static_cast<float>(natural->w) / static_cast<float>(natural->h) : 1.0f;
        SDL_FreeSurface(natural);
    }
    return sprite.aspect;
}

// A path that matches no file is remembered too, so the disk search and its warning happen once
// per path. When both kinds exist, the SVG wins because it is tried first.
SpriteCache::SpriteFile& SpriteCache::File(std::string_view resourcePath) {
    if (const auto it = files_.find(resourcePath); it != files_.end()) return it->second;
    SpriteFile sprite;
    std::error_code ec;
    for (const char* extension : {".svg", ".png"}) {
        std::filesystem::path candidate = root_ / (std::string(resourcePath) + extension);
        // The error code form makes a path that cannot be examined count as absent instead of
        // throwing.
        if (std::filesystem::is_regular_file(candidate, ec)) {
            sprite.file = std::move(candidate);
            sprite.svg = std::string_view(extension) == ".svg";
            break;
        }
    }
    if (sprite.file.empty()) {
        Log::Warning("SpriteCache: no picture \"" + std::string(resourcePath) + "\" (looked for " +
                     (root_ / resourcePath).string() + ".svg and .png)");
    }
    return files_.emplace(std::string(resourcePath), std::move(sprite)).first->second;
}

SDL_Texture* SpriteCache::Rasterise(SpriteFile& sprite, std::string_view resourcePath, int width, int height) {
    SDL_Surface* surface = LoadSurface(sprite, width, height);
    SDL_Texture* texture = surface == nullptr ? nullptr : TextureOf(renderer_, surface, SDL_ScaleModeLinear);
    SDL_FreeSurface(surface);
    if (texture == nullptr) {
        Log::Warning("SpriteCache: cannot draw \"" + std::string(resourcePath) + "\" from " + sprite.file.string() +
                     ": " + SDL_GetError());
        // Forget the file so that this warning is the only one and the checker stands in.
        sprite.file.clear();
        return Placeholder();
    }
    ++rasterisedCount_;
    // The size stored is the one asked for, not the texture's own, which can differ for a PNG or
    // an SVG of other proportions. Get compares asked sizes, so storing the real one would miss
    // and draw the picture again.
    sprite.sizes.push_back({width, height, texture});
    return texture;
}

// Width and height 0 keep the picture's own size; an SVG fits inside width x height keeping
// its proportions; a PNG comes at its own size and is scaled when drawn.
SDL_Surface* SpriteCache::LoadSurface(const SpriteFile& sprite, int width, int height) const {
    if (!sprite.svg) return IMG_Load(sprite.file.string().c_str());
    SDL_RWops* stream = SDL_RWFromFile(sprite.file.string().c_str(), "rb");
    if (stream == nullptr) return nullptr;
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(stream, width, height);
    // The SVG loader leaves the stream open, so it is closed here even when loading failed.
    SDL_RWclose(stream);
    return surface;
}

SDL_Texture* SpriteCache::Placeholder() {
    // Made on first need and then shared. If that fails the pointer stays null, and the next call
    // tries again.
    if (placeholder_ == nullptr) {
        SDL_Surface* checker = CheckerSurface();
        placeholder_ = checker == nullptr ? nullptr : TextureOf(renderer_, checker, SDL_ScaleModeNearest);
        SDL_FreeSurface(checker);
    }
    return placeholder_;
}

SDL_Texture* SpriteCache::White() {
    if (white_ == nullptr) {
        SDL_Surface* pixel = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
        if (pixel == nullptr) return nullptr;
        // One opaque white pixel is enough, since it can be stretched to any rectangle and tinted
        // to any colour.
        SDL_FillRect(pixel, nullptr, SDL_MapRGBA(pixel->format, 255, 255, 255, 255));
        white_ = TextureOf(renderer_, pixel, SDL_ScaleModeNearest);
        SDL_FreeSurface(pixel);
    }
    return white_;
}

}  // namespace platform
