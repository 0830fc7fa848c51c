/*
 * Keeps warped copies of flat sprites, looked up by the sprite and by the rounded turn and length
 * of the quad's edges. NextFrame has to run first, since it supplies the renderer and resets the
 * count of pictures made. A caller then tries Find and, on a miss, Make, which shifts the
 * triangles to the origin, renders them into a target texture and stores the result. The frame
 * number stamped by both calls decides which picture gives way when the store is full.
 */
#include "platform/render/FlatPictureCache.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>

namespace platform {
namespace {

constexpr int kTurns = static_cast<int>(360.0f / FlatPictureCache::kTurnStep);

// atan2 gives -180 to 180 degrees, or -60 to 60 steps; adding a full turn before the remainder
// makes that non-negative. An edge at -90 degrees becomes (-30 + 120) % 120 = 90, and both -180
// and 180 become 60.
int TurnOf(glm::vec2 edge) {
    const float degrees = glm::degrees(std::atan2(edge.y, edge.x));
    return static_cast<int>(std::lround(degrees / FlatPictureCache::kTurnStep) + kTurns) % kTurns;
}

// Opposite edges can differ in length, so their mean is rounded: 40 and 44 pixels give 42 / 2 = 21
// steps.
int LengthOf(glm::vec2 a, glm::vec2 b) {
    return static_cast<int>(std::lround((glm::length(a) + glm::length(b)) * 0.5f / FlatPictureCache::kSizeStep));
}

glm::vec2 MeanOf(const FlatPictureCache::Corners& corners) {
    return (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
}

}  // namespace

FlatPictureCache::~FlatPictureCache() {
    for (const Kept& kept : pictures_) SDL_DestroyTexture(kept.picture.texture);
}

void FlatPictureCache::NextFrame(SDL_Renderer* renderer) {
    if (renderer != renderer_) {
        // The old textures are dropped without being destroyed, because SDL frees a renderer's
        // textures along with it and destroying them again would touch freed memory.
        pictures_.clear();
        renderer_ = renderer;
    }
    ++frame_;
    madeThisFrame_ = 0;
}

FlatPictureCache::Key FlatPictureCache::KeyOf(SDL_Texture* source, const Corners& corners) {
    // Adding opposite edges gives their common direction, weighted by length. Position plays no
    // part in the key, so a moving sprite keeps finding its picture.
    const glm::vec2 top = corners[1] - corners[0];
    const glm::vec2 bottom = corners[3] - corners[2];
    const glm::vec2 left = corners[2] - corners[0];
    const glm::vec2 right = corners[3] - corners[1];
    return {source, TurnOf(top + bottom), TurnOf(left + right), LengthOf(top, bottom), LengthOf(left, right)};
}

FlatPictureCache::Picture FlatPictureCache::Find(SDL_Texture* source, const Corners& corners) {
    const Key key = KeyOf(source, corners);
    const auto kept = std::find_if(pictures_.begin(), pictures_.end(), [&](const Kept& k) { return k.key == key; });
    if (kept == pictures_.end()) return {};
    // Marks the picture as used, which protects it from being the first to go in Slot.
    kept->lastFrame = frame_;
    return kept->picture;
}

FlatPictureCache::Picture FlatPictureCache::Make(SDL_Texture* source, const Corners& corners,
                                                 std::span<SDL_Vertex> vertices, std::span<const int> indices) {
    // Warp ends by setting the target to none, so starting inside another target would send the
    // rest of that drawing to the wrong place.
    if (renderer_ == nullptr || madeThisFrame_ >= kMadePerFrame || vertices.empty() ||
        SDL_GetRenderTarget(renderer_) != nullptr) {
        return {};
    }
    glm::vec2 low{vertices[0].position.x, vertices[0].position.y};
    glm::vec2 high = low;
    for (const SDL_Vertex& v : vertices) {
        low = glm::min(low, glm::vec2(v.position.x, v.position.y));
        high = glm::max(high, glm::vec2(v.position.x, v.position.y));
    }
    // Whole-pixel bounds: x from 10.3 to 50.2 becomes 10 to 51, a width of 41. A fractional origin
    // would shift the picture's pixels against the screen's.
    low = glm::floor(low);
    const glm::ivec2 size(glm::ceil(high) - low);
    if (size.x <= 0 || size.y <= 0 || size.x > kMaxSide || size.y > kMaxSide) return {};
    // Changes the caller's vertices in place, position and colour alike, even if Warp then fails.
    // White keeps the tint out of the picture, so one picture serves every tint.
    for (SDL_Vertex& v : vertices) {
        v.position.x -= low.x;
        v.position.y -= low.y;
        v.color = {255, 255, 255, 255};
    }
    SDL_Texture* texture = Warp(source, size, vertices, indices);
    if (texture == nullptr) return {};
    ++madeThisFrame_;
    Kept& slot = Slot();
    // The corners are still in screen coordinates here, so low is subtracted to find their mean
    // within the picture.
    slot = {KeyOf(source, corners), {texture, (MeanOf(corners) - low) / glm::vec2(size)}, frame_};
    return slot.picture;
}

// The sprite's texels go into the picture as they are, alpha included, so that copying the
// picture with blending shows what drawing the triangles with blending would.
SDL_Texture* FlatPictureCache::Warp(SDL_Texture* source, glm::ivec2 size, std::span<const SDL_Vertex> vertices,
                                    std::span<const int> indices) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, size.x, size.y);
    if (texture == nullptr) return nullptr;
    if (SDL_SetRenderTarget(renderer_, texture) != 0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_Color drawColor;
    SDL_GetRenderDrawColor(renderer_, &drawColor.r, &drawColor.g, &drawColor.b, &drawColor.a);
    // A new target's contents are undefined, so it is cleared to transparent; the pixels outside
    // the quad must not show when the picture is copied. The caller's draw colour is put back
    // afterwards.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawColor(renderer_, drawColor.r, drawColor.g, drawColor.b, drawColor.a);
    SDL_BlendMode sourceBlend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(source, &sourceBlend);
    // With blending on, the texels would be mixed with the transparent ground here and blended a
    // second time on screen, thinning soft edges.
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    SDL_RenderGeometry(renderer_, source, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
    SDL_SetTextureBlendMode(source, sourceBlend);
    SDL_SetRenderTarget(renderer_, nullptr);
    return texture;
}

// The returned entry is stale or blank, and the caller must overwrite it at once. When the store
// is full, the texture of the entry with the lowest lastFrame is destroyed first, since nothing
// else would free it.
FlatPictureCache::Kept& FlatPictureCache::Slot() {
    if (pictures_.size() < kMaxPictures) {
        if (pictures_.capacity() == 0) pictures_.reserve(kMaxPictures);
        return pictures_.emplace_back();
    }
    Kept& oldest = *std::min_element(pictures_.begin(), pictures_.end(),
                                     [](const Kept& a, const Kept& b) { return a.lastFrame < b.lastFrame; });
    SDL_DestroyTexture(oldest.picture.texture);
    return oldest;
}

}  // namespace platform
