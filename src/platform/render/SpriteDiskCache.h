#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

struct SDL_Surface;

namespace platform {

// Rasterised pictures kept on disk between runs, so that a start draws its first frame from
// pixels instead of rasterising every SVG again. Each file is named by a hash of what it was
// made from (the picture file, its modification time and size, the drawn size) and carries
// that key and a checksum of its pixels: a file that is damaged, foreign or stale is ignored
// and written again, never trusted.
class SpriteDiskCache {
public:
    // `folder` empty: nothing is kept.
    explicit SpriteDiskCache(std::filesystem::path folder);

    // The pixels kept for `picture` rasterised into width x height; none when there are none
    // that can be trusted. The caller frees the surface.
    SDL_Surface* Load(const std::filesystem::path& picture, int width, int height) const;
    // Keeps the pixels of `surface` (32 bits a pixel) for the next run; a failure to write is
    // logged once and costs nothing else.
    void Store(const std::filesystem::path& picture, int width, int height, const SDL_Surface& surface);

private:
    struct Key {
        std::string text;
        std::filesystem::path file;
    };
    // None when the picture cannot be looked at (then nothing is kept for it).
    std::optional<Key> KeyOf(const std::filesystem::path& picture, int width, int height) const;

    std::filesystem::path folder_;
    bool writeFailed_ = false;
};

}  // namespace platform
