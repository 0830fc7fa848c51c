#pragma once
#include <SDL_render.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

namespace platform {

// Pictures of flat sprites as they lie turned on screen (shadows, rings, ground marks), warped
// once from the sprite's picture and then copied pixel for pixel: the software renderer's
// textured triangles cost several times a copy of the same pixels. One picture stands for
// every quad of its sprite whose edges turn within kTurnStep degrees and measure within
// kSizeStep output pixels of its own.
class FlatPictureCache {
public:
    static constexpr float kTurnStep = 3.0f;
    static constexpr float kSizeStep = 2.0f;
    static constexpr size_t kMaxPictures = 192;
    static constexpr int kMadePerFrame = 4;
    // Larger quads (a ground seen up close) keep their triangles rather than a picture each.
    static constexpr int kMaxSide = 384;

    // A quad's corners on screen in output pixels: top-left, top-right, bottom-left, bottom-right.
    using Corners = std::array<glm::vec2, 4>;
    // A kept picture, and the point of it (a fraction of its size) under the mean of the corners.
    struct Picture {
        SDL_Texture* texture = nullptr;
        glm::vec2 pivot{0.5f};
    };

    FlatPictureCache() = default;
    ~FlatPictureCache();
    FlatPictureCache(const FlatPictureCache&) = delete;
    FlatPictureCache& operator=(const FlatPictureCache&) = delete;

    // Starts a frame drawn through `renderer`; pictures made through another renderer are
    // forgotten (that renderer frees them with itself).
    void NextFrame(SDL_Renderer* renderer);
    // The picture kept for `source` over `corners`; none when there is none yet.
    Picture Find(SDL_Texture* source, const Corners& corners);
    // Draws `vertices` (output pixels, around `corners`) and `indices` of `source` into a new
    // picture and keeps it, the longest unused going when kMaxPictures are kept. None when
    // kMadePerFrame were made this frame, the quad is too large, or the renderer draws into a
    // picture already.
    Picture Make(SDL_Texture* source, const Corners& corners, std::span<SDL_Vertex> vertices,
                 std::span<const int> indices);
    size_t Size() const { return pictures_.size(); }

private:
    struct Key {
        SDL_Texture* source;
        int acrossTurn;
        int downTurn;
        int acrossLength;
        int downLength;
        bool operator==(const Key&) const = default;
    };
    struct Kept {
        Key key;
        Picture picture;
        uint64_t lastFrame;
    };
    static Key KeyOf(SDL_Texture* source, const Corners& corners);
    SDL_Texture* Warp(SDL_Texture* source, glm::ivec2 size, std::span<const SDL_Vertex> vertices,
                      std::span<const int> indices);
    Kept& Slot();

    SDL_Renderer* renderer_ = nullptr;
    std::vector<Kept> pictures_;
    uint64_t frame_ = 0;
    int madeThisFrame_ = 0;
};

}  // namespace platform
