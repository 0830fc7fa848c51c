#include "platform/render/SpriteDiskCache.h"

#include <SDL.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cstring>
#include <fstream>
#include <string_view>

#include "platform/base/Log.h"

namespace platform {
namespace {

constexpr std::array<char, 8> kMagic{'R', 'E', 'X', 'P', 'I', 'X', '0', '1'};
// The largest side the sprite cache rasterises; a file claiming more is not ours.
constexpr uint32_t kMaxSide = 4096;

struct FileHeader {
    std::array<char, 8> magic = kMagic;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t format = 0;
    uint32_t keyBytes = 0;
    uint64_t checksum = 0;
};

// The formats a rasteriser hands out; the pixels are kept as they came, so a texture made from
// the file is the texture made from the rasterisation.
bool IsKeptFormat(uint32_t format) {
    return format == SDL_PIXELFORMAT_ABGR8888 || format == SDL_PIXELFORMAT_ARGB8888 ||
           format == SDL_PIXELFORMAT_RGBA8888 || format == SDL_PIXELFORMAT_BGRA8888;
}

uint64_t NameHash(std::string_view text) {
    uint64_t hash = 14695981039346656037ull;
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash;
}

// Catches a flipped or torn byte anywhere in the file; a word at a time, as the pixels run to
// megabytes and the check is on the start's path.
class Checksum {
public:
    void Add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (; size >= 8; bytes += 8, size -= 8) {
            uint64_t word = 0;
            std::memcpy(&word, bytes, 8);
            Mix(word);
        }
        for (; size > 0; ++bytes, --size) Mix(*bytes);
    }
    uint64_t Value() const { return hash_; }

private:
    void Mix(uint64_t word) { hash_ = std::rotl((hash_ ^ word) * 0x9E3779B97F4A7C15ull, 31); }
    uint64_t hash_ = 0x6A09E667F3BCC908ull;
};

std::string Hex(uint64_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4) text[static_cast<size_t>(i)] = kDigits[value & 0xF];
    return text;
}

size_t RowBytes(const FileHeader& header) { return size_t{header.width} * 4; }

}  // namespace

SpriteDiskCache::SpriteDiskCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::optional<SpriteDiskCache::Key> SpriteDiskCache::KeyOf(const std::filesystem::path& picture, int width,
                                                           int height) const {
    if (folder_.empty()) return std::nullopt;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(picture, ec);
    if (ec) return std::nullopt;
    const auto modified = std::filesystem::last_write_time(absolute, ec);
    if (ec) return std::nullopt;
    const uintmax_t size = std::filesystem::file_size(absolute, ec);
    if (ec) return std::nullopt;
    Key key;
    // Some standard libraries count file time in 128 bits, which to_string does not take.
    const auto ticks = static_cast<long long>(modified.time_since_epoch().count());
    key.text = absolute.string() + '\n' + std::to_string(ticks) + '\n' + std::to_string(size) + '\n' +
               std::to_string(width) + 'x' + std::to_string(height);
    // The name comes from the hash alone: nothing read from outside picks where a file goes.
    key.file = folder_ / (Hex(NameHash(key.text)) + ".pixels");
    return key;
}

SDL_Surface* SpriteDiskCache::Load(const std::filesystem::path& picture, int width, int height) const {
    const std::optional<Key> key = KeyOf(picture, width, height);
    if (!key) return nullptr;
    std::ifstream in(key->file, std::ios::binary);
    if (!in) return nullptr;
    FileHeader header;
    in.read(reinterpret_cast<char*>(&header), sizeof header);
    std::error_code ec;
    const uintmax_t fileBytes = std::filesystem::file_size(key->file, ec);
    // The rasteriser fits the picture about inside the size asked for (a pixel over, rounding):
    // the sides only bound what is read, the key and the checksum say whose pixels these are.
    const bool plausible = in && header.magic == kMagic && header.width > 0 && header.height > 0 &&
                           header.width <= kMaxSide && header.height <= kMaxSide && IsKeptFormat(header.format) &&
                           header.keyBytes == key->text.size() && !ec &&
                           fileBytes == sizeof header + header.keyBytes + RowBytes(header) * header.height;
    std::string keyText(plausible ? header.keyBytes : 0, '\0');
    if (plausible) in.read(keyText.data(), static_cast<std::streamsize>(keyText.size()));
    if (!plausible || !in || keyText != key->text) {
        Log::Info("SpriteCache: {} is not a kept picture of {}; it is drawn again", key->file.string(),
                  picture.string());
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(header.width),
                                                          static_cast<int>(header.height), 32, header.format);
    if (surface == nullptr) return nullptr;
    Checksum checksum;
    checksum.Add(keyText.data(), keyText.size());
    for (uint32_t y = 0; y < header.height && in; ++y) {
        char* row = static_cast<char*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
        in.read(row, static_cast<std::streamsize>(RowBytes(header)));
        checksum.Add(row, RowBytes(header));
    }
    if (!in || checksum.Value() != header.checksum) {
        Log::Info("SpriteCache: {} is damaged; {} is drawn again", key->file.string(), picture.string());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

void SpriteDiskCache::Store(const std::filesystem::path& picture, int width, int height, const SDL_Surface& surface) {
    if (writeFailed_ || surface.format == nullptr || !IsKeptFormat(surface.format->format)) return;
    const std::optional<Key> key = KeyOf(picture, width, height);
    if (!key) return;
    FileHeader header;
    header.width = static_cast<uint32_t>(surface.w);
    header.height = static_cast<uint32_t>(surface.h);
    header.format = surface.format->format;
    header.keyBytes = static_cast<uint32_t>(key->text.size());
    Checksum checksum;
    checksum.Add(key->text.data(), key->text.size());
    const auto* pixels = static_cast<const char*>(surface.pixels);
    for (int y = 0; y < surface.h; ++y)
        checksum.Add(pixels + static_cast<ptrdiff_t>(y) * surface.pitch, RowBytes(header));
    header.checksum = checksum.Value();

    // Written aside and renamed into place, so that a reader never sees half a file, even from
    // a second game on the same folder.
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    const std::filesystem::path part = key->file.string() + ".part" + std::to_string(::getpid());
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(key->text.data(), static_cast<std::streamsize>(key->text.size()));
        for (int y = 0; y < surface.h; ++y) {
            out.write(pixels + static_cast<ptrdiff_t>(y) * surface.pitch,
                      static_cast<std::streamsize>(RowBytes(header)));
        }
        out.close();
        if (!out) ec = std::make_error_code(std::errc::io_error);
    }
    if (!ec) std::filesystem::rename(part, key->file, ec);
    if (ec) {
        std::filesystem::remove(part, ec);
        writeFailed_ = true;
        Log::Warning("SpriteCache: cannot keep rasterised pictures in {}; each start draws them again",
                     folder_.string());
    }
}

}  // namespace platform
