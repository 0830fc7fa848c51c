#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/SpriteDiskCache.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace platform {

// Pictures by resource path ("Art/Tree" is <assets>/Art/Tree.svg, or .png),
// rasterised once per size bucket so that resizing animations reuse a few textures.
class SpriteCache {
public:
    // Reads the header of every picture under `assetsRoot`; throws DataError naming the first
    // that cannot be used. Rasterised pixels are kept in `diskFolder` for the next run, and
    // taken from there when they are still those of the picture (empty: nothing is kept).
    SpriteCache(SDL_Renderer* renderer, std::filesystem::path assetsRoot, std::filesystem::path diskFolder = {});
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // The picture for drawing at about pixelW x pixelH. An empty path is plain white (an image
    // without a sprite); a missing file warns once and gives a magenta checker; a file that
    // cannot be drawn throws DataError naming it.
    SDL_Texture* Get(std::string_view resourcePath, int pixelW, int pixelH);
    // The picture rasterised at exactly pixelW x pixelH (stretched where its own shape differs),
    // for a copy without scaling: made once that size has also been asked for in an earlier
    // frame, so that a size that changes every frame (a tween) keeps to Get's buckets, and at
    // most kExactPerFrame a frame, so that a scene's first frames share the work; none until
    // then, and for a PNG or a missing file. At most kMaxExact are kept, the longest unused going.
    SDL_Texture* GetExact(std::string_view resourcePath, int pixelW, int pixelH);
    // Starts the next frame for GetExact's rules; the frame drawer calls it once per frame.
    void NextFrame() {
        ++frame_;
        exactMadeThisFrame_ = 0;
    }
    static constexpr size_t kMaxExact = 256;
    static constexpr int kExactPerFrame = 4;
    // Asks for the picture at about pixelW x pixelH to be made ahead of its first draw, by
    // RasteriseAhead; nothing when it is made already or asked for.
    void Prefetch(std::string_view resourcePath, int pixelW, int pixelH);
    // Makes pictures asked for ahead, oldest first, until `seconds` have gone (at least one
    // when `seconds` is more than 0); returns how many still wait.
    size_t RasteriseAhead(double seconds);
    // Width over height of the picture as its header declares it; 1 when there is none.
    float Aspect(std::string_view resourcePath);
    // How many pictures have been rasterised so far (those taken from the disk are not).
    size_t RasterisedCount() const { return rasterisedCount_; }

    // The rasterised size for a wanted size: multiples of 16 up to 256, then steps of an
    // eighth of the power of two below.
    static int Bucket(int pixels);

private:
    struct SizedTexture {
        int width;
        int height;
        SDL_Texture* texture;
    };
    struct SpriteFile {
        std::filesystem::path file;  // empty when the sprite is missing
        bool svg = false;
        float aspect = 1.0f;  // width over height, from the file's header
        std::vector<SizedTexture> sizes;
    };
    // A size asked for through GetExact; the picture is made at its second frame.
    struct ExactPicture {
        const SpriteFile* sprite;
        int width;
        int height;
        uint64_t lastFrame;
        SDL_Texture* texture;
    };
    struct Wanted {
        std::string resourcePath;
        int width;
        int height;
    };
    struct PathHash {
        using is_transparent = void;
        size_t operator()(std::string_view path) const { return std::hash<std::string_view>{}(path); }
    };

    SpriteFile& File(std::string_view resourcePath);
    static SDL_Texture* Made(const SpriteFile& sprite, int width, int height);
    SDL_Texture* Rasterise(SpriteFile& sprite, std::string_view resourcePath, int width, int height);
    SDL_Surface* LoadSurface(const SpriteFile& sprite, int width, int height) const;
    ExactPicture& ExactSlot(const SpriteFile& sprite, int width, int height);
    SDL_Texture* Placeholder();
    SDL_Texture* White();

    SDL_Renderer* renderer_;
    std::filesystem::path root_;
    SpriteDiskCache disk_;
    std::unordered_map<std::string, SpriteFile, PathHash, std::equal_to<>> files_;
    std::vector<ExactPicture> exact_;
    uint64_t frame_ = 0;
    int exactMadeThisFrame_ = 0;
    std::vector<Wanted> ahead_;
    size_t aheadDone_ = 0;
    SDL_Texture* placeholder_ = nullptr;
    SDL_Texture* white_ = nullptr;
    size_t rasterisedCount_ = 0;
};

}  // namespace platform
