/*
 * Turns picture files under an assets folder into SDL textures, made on first need and kept for
 * reuse. File maps a resource path to its file and aspect; the size-rounding route runs from Get
 * through Made to Rasterise, which tries the disk store before decoding. Prefetch queues the same
 * work for RasteriseAhead to do within a time budget. GetExact is a separate route for SVGs at
 * unrounded sizes, held in a limited set of slots and paced by frame_. Textures belong to the
 * cache, so callers must not destroy them, and the cache must be destroyed before its renderer.
 */
#include "platform/render/SpriteCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <bit>
#include <fstream>

#include "platform/base/Log.h"
#include "platform/data/JsonReader.h"
#include "platform/render/SvgHeader.h"

namespace platform {
namespace {

// Bounds for a side in Bucket; the upper one also caps the sides in GetExact.
constexpr int kMinBucket = 16;
constexpr int kMaxBucket = 4096;
constexpr int kPlaceholderSize = 16;
constexpr int kPlaceholderCell = 8;
// The game's pictures are a few kilobytes; anything this large is not one of them.
constexpr uintmax_t kMaxPictureBytes = 4 * 1024 * 1024;

// Each byte is widened to uint32_t before shifting, as a plain byte would promote to int and one
// of 128 or more would overflow it at << 24. Bytes 0, 0, 2, 208 give 2 * 256 + 208 = 720.
uint32_t BigEndian(const unsigned char* bytes) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | uint32_t{bytes[3]};
}

// Width over height from a PNG's header chunk, which comes first in every PNG file.
float PngAspect(const std::filesystem::path& file) {
    // The explicit length 16 is needed because the literal holds zero bytes, at which a plain C
    // string would end. It covers the 8-byte signature, the chunk length and the chunk name, so
    // width starts at byte 16 and height at byte 20 of the 24 read.
    constexpr std::string_view kStart{"\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16};
    std::array<unsigned char, 24> header{};
    std::ifstream in(file, std::ios::binary);
    in.read(reinterpret_cast<char*>(header.data()), header.size());
    // A file shorter than 24 bytes leaves the stream failed, so it is refused here too and the
    // zero-filled rest of the header is not taken for a size.
    if (!in || std::string_view(reinterpret_cast<const char*>(header.data()), kStart.size()) != kStart) {
        throw DataError(file.string(), "(file)", "not a PNG picture");
    }
    const uint32_t width = BigEndian(&header[16]);
    const uint32_t height = BigEndian(&header[20]);
    const auto limit = static_cast<uint32_t>(SvgHeader::kMaxSide);
    // Refusing zero here also keeps the division below defined.
    if (width == 0 || height == 0 || width > limit || height > limit) {
        throw DataError(file.string(), "IHDR",
                        std::to_string(width) + " x " + std::to_string(height) + " px, outside 1 to " +
                            std::to_string(limit) + " a side");
    }
    return static_cast<float>(width) / static_cast<float>(height);
}

// Width over height as the picture declares it, checked before anything is rasterised.
float DeclaredAspect(const std::filesystem::path& file, bool svg) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(file, ec);
    // The error is tested before the size because file_size returns the largest uintmax_t on
    // failure, which would otherwise be reported as an oversized picture.
    if (ec) throw DataError(file.string(), "(file)", "cannot be read: " + ec.message());
    if (size > kMaxPictureBytes) {
        throw DataError(file.string(), "(file)",
                        std::to_string(size) + " bytes, more than the " +
                            std::to_string(kMaxPictureBytes / (1024 * 1024)) + " MiB a picture may have");
    }
    return svg ? SvgHeader::Load(file).Aspect() : PngAspect(file);
}

// The surface stays the caller's to free, whether or not a texture comes back; null means SDL
// could not make one.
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
            // The parity of the cell's column plus row picks the colour: (0, 0) gives 0, magenta;
            // (8, 0) gives 1, black; (8, 8) gives 2, magenta again.
            SDL_FillRect(surface, &cell, ((x + y) / kPlaceholderCell) % 2 == 0 ? magenta : black);
        }
    }
    return surface;
}

// `surface` (taken) at exactly width x height: an SVG fits its box keeping its shape, but an
// image spreads its picture over its whole rectangle.
SDL_Surface* StretchedTo(SDL_Surface* surface, int width, int height) {
    // Null passes through, so a failed load can be handed in directly. A square SVG asked for at
    // 200 x 100 arrives as 100 x 100 and goes on to be stretched; one already at the right size is
    // returned as it is.
    if (surface == nullptr || (surface->w == width && surface->h == height)) return surface;
    SDL_Surface* stretched = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, surface->format->format);
    if (stretched != nullptr && SDL_SoftStretchLinear(surface, nullptr, stretched, nullptr) != 0) {
        SDL_FreeSurface(stretched);
        stretched = nullptr;
    }
    SDL_FreeSurface(surface);
    return stretched;
}

}  // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer, std::filesystem::path assetsRoot, std::filesystem::path diskFolder)
    : renderer_(renderer), root_(std::move(assetsRoot)), disk_(std::move(diskFolder)) {
    // Room for the full set up front means that adding an entry doesn't move the others, so
    // references from ExactSlot stay good.
    exact_.reserve(kMaxExact);
    // Every picture's header is read now, so a broken one stops the game at start, not when it
    // first comes on screen.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root_, ec); !ec && it != std::filesystem::end(it);
         it.increment(ec)) {
        const std::filesystem::path& file = it->path();
        if (!it->is_regular_file(ec) || (file.extension() != ".svg" && file.extension() != ".png")) continue;
        // The key must be spelled as callers spell it: relative to the root, no extension, forward
        // slashes, so "ui/button.svg" becomes "ui/button". An .svg and a .png of the same name
        // share one entry, and File picks the .svg. A DataError from File leaves the constructor.
        File(std::filesystem::relative(file, root_, ec).replace_extension().generic_string());
    }
}

SpriteCache::~SpriteCache() {
    for (auto& [path, sprite] : files_) {
        for (const SizedTexture& sized : sprite.sizes) SDL_DestroyTexture(sized.texture);
    }
    for (const ExactPicture& exact : exact_) {
        if (exact.texture != nullptr) SDL_DestroyTexture(exact.texture);
    }
    if (placeholder_ != nullptr) SDL_DestroyTexture(placeholder_);
    if (white_ != nullptr) SDL_DestroyTexture(white_);
}

// Rounds a side up so that nearly equal sizes share a texture. The step is an eighth of the power
// of two at or below the side, but at least 16: 100 has step 16 and gives 112; 300 has step 256 /
// 8 = 32 and gives 320. Zero and negative sides become 16, and results stay within 4096. A rounded
// side rounds to itself, which RasteriseAhead relies on when it passes queued sizes back to Get.
int SpriteCache::Bucket(int pixels) {
    const int wanted = std::clamp(pixels, kMinBucket, kMaxBucket);
    const int step = std::max(kMinBucket, static_cast<int>(std::bit_floor(static_cast<unsigned>(wanted))) / 8);
    return (wanted + step - 1) / step * step;
}

// An empty path gives the white pixel and a missing file the checker, so null comes back only if
// one of those can't be made. A file that is present but can't be decoded throws DataError from
// Rasterise.
SDL_Texture* SpriteCache::Get(std::string_view resourcePath, int pixelW, int pixelH) {
    if (resourcePath.empty()) return White();
    const int width = Bucket(pixelW);
    const int height = Bucket(pixelH);
    SpriteFile& sprite = File(resourcePath);
    if (sprite.file.empty()) return Placeholder();
    if (SDL_Texture* made = Made(sprite, width, height)) return made;
    return Rasterise(sprite, resourcePath, width, height);
}

// Null means there is no exact picture for now: the path is empty or missing, the file isn't an
// SVG, the size was not asked for in an earlier frame, or this frame's quota is used up. A
// returned texture lasts only until ExactSlot gives its slot to another size.
SDL_Texture* SpriteCache::GetExact(std::string_view resourcePath, int pixelW, int pixelH) {
    if (resourcePath.empty() || pixelW <= 0 || pixelH <= 0) return nullptr;
    const int width = std::min(pixelW, kMaxBucket);
    const int height = std::min(pixelH, kMaxBucket);
    const SpriteFile& sprite = File(resourcePath);
    if (sprite.file.empty() || !sprite.svg) return nullptr;
    ExactPicture& exact = ExactSlot(sprite, width, height);
    // Read before the stamp below overwrites it. A size first asked for in frame 10 gets a slot
    // stamped 10, so 10 < 10 is false and nothing is drawn; asked again in frame 11, 10 < 11 lets
    // it be drawn. A size that changes with every frame is therefore not rasterised at all.
    const bool askedBefore = exact.lastFrame < frame_;
    exact.lastFrame = frame_;
    // A request turned away by the quota keeps its slot and stamp, so it qualifies again in the
    // next frame that asks.
    if (exact.texture != nullptr || !askedBefore || exactMadeThisFrame_ >= kExactPerFrame) return exact.texture;
    ++exactMadeThisFrame_;
    SDL_Surface* surface = StretchedTo(LoadSurface(sprite, width, height), width, height);
    if (surface == nullptr)
        throw DataError(sprite.file.string(), "(file)", std::string("cannot be drawn: ") + IMG_GetError());
    // Copied 1:1, so nearest only matters when turned: it keeps the turn as cheap as an upright copy.
    exact.texture = TextureOf(renderer_, surface, SDL_ScaleModeNearest);
    SDL_FreeSurface(surface);
    ++rasterisedCount_;
    return exact.texture;
}

// The entry for that size, or a new one in a free slot or in place of the longest unused.
SpriteCache::ExactPicture& SpriteCache::ExactSlot(const SpriteFile& sprite, int width, int height) {
    for (ExactPicture& exact : exact_) {
        // Sprites are matched by address, so entries of files_ must neither move nor be erased
        // while a slot points at them.
        if (exact.sprite == &sprite && exact.width == width && exact.height == height) return exact;
    }
    // A new entry is stamped with this frame: its picture is made when a later frame asks again.
    const ExactPicture fresh{&sprite, width, height, frame_, nullptr};
    if (exact_.size() < kMaxExact) return exact_.emplace_back(fresh);
    ExactPicture& oldest =
        *std::min_element(exact_.begin(), exact_.end(),
                          [](const ExactPicture& a, const ExactPicture& b) { return a.lastFrame < b.lastFrame; });
    // The old texture has to go before the slot is overwritten, since the slot holds the pointer
    // the destructor would free it by.
    if (oldest.texture != nullptr) SDL_DestroyTexture(oldest.texture);
    oldest = fresh;
    return oldest;
}

// Expects sides already rounded by Bucket; an unrounded 300 would miss the texture stored as 320.
SDL_Texture* SpriteCache::Made(const SpriteFile& sprite, int width, int height) {
    for (const SizedTexture& sized : sprite.sizes) {
        if (sized.width == width && sized.height == height) return sized.texture;
    }
    return nullptr;
}

// Only queues the size; nothing is decoded until RasteriseAhead runs, or Get asks for it first.
void SpriteCache::Prefetch(std::string_view resourcePath, int pixelW, int pixelH) {
    if (resourcePath.empty()) return;
    const int width = Bucket(pixelW);
    const int height = Bucket(pixelH);
    const SpriteFile& sprite = File(resourcePath);
    if (sprite.file.empty() || Made(sprite, width, height) != nullptr) return;
    // The search starts at aheadDone_ because the entries before it have been handled and merely
    // wait for the queue to be emptied.
    const bool asked = std::any_of(
        ahead_.begin() + static_cast<ptrdiff_t>(aheadDone_), ahead_.end(),
        [&](const Wanted& w) { return w.width == width && w.height == height && w.resourcePath == resourcePath; });
    if (!asked) ahead_.push_back({std::string(resourcePath), width, height});
}

// Returns how many entries are still waiting. The clock is checked after each picture, so a
// positive budget handles at least one however small it is, and the last may overrun it. With zero
// seconds nothing is made.
size_t SpriteCache::RasteriseAhead(double seconds) {
    const Uint64 start = SDL_GetPerformanceCounter();
    const auto budget = static_cast<Uint64>(seconds * static_cast<double>(SDL_GetPerformanceFrequency()));
    while (seconds > 0.0 && aheadDone_ < ahead_.size()) {
        // The index moves on before Get, so an entry whose picture throws is not tried again. The
        // reference stays valid because Get doesn't touch ahead_. If the size has been made since
        // it was queued, Get simply finds it.
        const Wanted& wanted = ahead_[aheadDone_++];
        Get(wanted.resourcePath, wanted.width, wanted.height);
        if (SDL_GetPerformanceCounter() - start >= budget) break;
    }
    // Handled entries are dropped together once the queue is drained, which spares shifting the
    // rest after each one.
    if (aheadDone_ == ahead_.size()) {
        ahead_.clear();
        aheadDone_ = 0;
    }
    return ahead_.size() - aheadDone_;
}

float SpriteCache::Aspect(std::string_view resourcePath) {
    if (resourcePath.empty()) return 1.0f;
    return File(resourcePath).aspect;
}

SpriteCache::SpriteFile& SpriteCache::File(std::string_view resourcePath) {
    // Misses are stored too, with an empty file, so a missing picture is looked for and warned
    // about once.
    if (const auto it = files_.find(resourcePath); it != files_.end()) return it->second;
    SpriteFile sprite;
    std::error_code ec;
    for (const char* extension : {".svg", ".png"}) {
        std::filesystem::path candidate = root_ / (std::string(resourcePath) + extension);
        if (std::filesystem::is_regular_file(candidate, ec)) {
            sprite.file = std::move(candidate);
            sprite.svg = std::string_view(extension) == ".svg";
            break;
        }
    }
    if (!sprite.file.empty()) {
        // A throw here comes before the entry is stored, so a broken picture throws again on the
        // next request.
        sprite.aspect = DeclaredAspect(sprite.file, sprite.svg);
    } else {
        Log::Warning("SpriteCache: no picture \"{}\" (looked for {}.svg and .png)", resourcePath,
                     (root_ / resourcePath).string());
    }
    return files_.emplace(std::string(resourcePath), std::move(sprite)).first->second;
}

// Needs a sprite with a file, at a size Made did not find; Get checks both.
SDL_Texture* SpriteCache::Rasterise(SpriteFile& sprite, std::string_view resourcePath, int width, int height) {
    // Only SVGs are kept: a PNG is decoded at its own size, which costs little.
    SDL_Surface* surface = sprite.svg ? disk_.Load(sprite.file, width, height) : nullptr;
    const bool kept = surface != nullptr;
    if (!kept) surface = LoadSurface(sprite, width, height);
    if (surface == nullptr)
        throw DataError(sprite.file.string(), "(file)", std::string("cannot be drawn: ") + IMG_GetError());
    if (sprite.svg && !kept) disk_.Store(sprite.file, width, height, *surface);
    SDL_Texture* texture = TextureOf(renderer_, surface, SDL_ScaleModeLinear);
    SDL_FreeSurface(surface);
    // With its file cleared, the sprite counts as missing for Get, GetExact and Prefetch alike.
    // Sizes made earlier stay in its list, so the destructor still frees them.
    if (texture == nullptr) {
        // The renderer's fault, not the file's: the game goes on with the checker.
        Log::Warning("SpriteCache: cannot draw \"{}\" from {}: {}", resourcePath, sprite.file.string(), SDL_GetError());
        // Forget the file so that this warning is the only one and the checker stands in.
        sprite.file.clear();
        return Placeholder();
    }
    if (!kept) ++rasterisedCount_;
    // Filed under the size asked for, not the texture's own, which can differ for a PNG or a
    // fitted SVG; the next request for that size must match here.
    sprite.sizes.push_back({width, height, texture});
    return texture;
}

// An SVG fits inside width x height keeping its proportions; a PNG comes at its own size and
// is scaled when drawn.
SDL_Surface* SpriteCache::LoadSurface(const SpriteFile& sprite, int width, int height) const {
    if (!sprite.svg) return IMG_Load(sprite.file.string().c_str());
    SDL_RWops* stream = SDL_RWFromFile(sprite.file.string().c_str(), "rb");
    if (stream == nullptr) return nullptr;
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(stream, width, height);
    // The sized SVG loader leaves the stream open, so it is closed here whether or not loading
    // worked.
    SDL_RWclose(stream);
    return surface;
}

SDL_Texture* SpriteCache::Placeholder() {
    if (placeholder_ == nullptr) {
        SDL_Surface* checker = CheckerSurface();
        placeholder_ = checker == nullptr ? nullptr : TextureOf(renderer_, checker, SDL_ScaleModeNearest);
        // Reached with null too when the surface could not be made, which SDL_FreeSurface ignores.
        // placeholder_ then stays null and the next call tries again.
        SDL_FreeSurface(checker);
    }
    return placeholder_;
}

// One opaque white pixel, made on first use: stretched over a rectangle and multiplied by a tint,
// it gives the tint as a flat colour.
SDL_Texture* SpriteCache::White() {
    if (white_ == nullptr) {
        SDL_Surface* pixel = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
        if (pixel == nullptr) return nullptr;
        SDL_FillRect(pixel, nullptr, SDL_MapRGBA(pixel->format, 255, 255, 255, 255));
        white_ = TextureOf(renderer_, pixel, SDL_ScaleModeNearest);
        SDL_FreeSurface(pixel);
    }
    return white_;
}

}  // namespace platform
