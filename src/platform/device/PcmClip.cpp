/*
 * Turns WAV data into 16-bit samples of one or two channels, and throws DataError for input it
 * cannot use. Loading from disk checks the size, reads the whole file and passes the bytes to the
 * in-memory decoder, so both ways in share its checks. The decoder walks the chunk headers, lets
 * SDL parse the data, then checks rate, channels and decoded size before it makes the conversion
 * buffer.
 */
#include "platform/device/PcmClip.h"

#include <SDL.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "platform/data/JsonReader.h"

namespace platform {
namespace {

constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;

std::string SdlReason(std::string_view what) { return std::string(what) + ": " + SDL_GetError(); }

std::string Megabytes(size_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " MiB"; }

// Built by shifts, so the result does not depend on the machine's byte order or on alignment: the
// bytes 0x10 0x02 0x00 0x00 give 528.
uint32_t LittleEndian(const uint8_t* bytes) {
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

// SDL allocates what a chunk header claims before it reads the chunk, so a chunk longer than
// the file is refused first.
void CheckChunkSizes(std::string_view file, std::span<const uint8_t> wav) {
    constexpr size_t kRiffHeader = 12;
    constexpr size_t kBareWaveHeader = 4;
    constexpr size_t kChunkHeader = 8;
    // Too short for the four-letter tag compared below, which would read past the end; SDL is left
    // to refuse it.
    if (wav.size() < kBareWaveHeader) return;
    // SDL also reads a file that starts at "WAVE" with no RIFF header; its chunks follow at once.
    const bool bare = std::string_view(reinterpret_cast<const char*>(wav.data()), kBareWaveHeader) == "WAVE";
    // The condition keeps the eight header bytes inside the span and `left` from wrapping below
    // zero. After a 12-byte RIFF header, a chunk of length 16 puts the next one at 12 + 8 + 16 =
    // 36.
    for (size_t at = bare ? kBareWaveHeader : kRiffHeader; at + kChunkHeader <= wav.size();) {
        const size_t length = LittleEndian(&wav[at + 4]);
        const size_t left = wav.size() - at - kChunkHeader;
        if (length > left) {
            std::string id(reinterpret_cast<const char*>(&wav[at]), 4);
            // The id comes straight from the file, so bytes outside printable ASCII become '?' to
            // keep the message readable.
            for (char& c : id) c = c >= ' ' && c <= '~' ? c : '?';
            throw DataError(file, "(file)",
                            "cut short: chunk \"" + id + "\" claims " + std::to_string(length) +
                                " bytes, the file holds " + std::to_string(left) + " more");
        }
        // Chunks are padded to an even length.
        at += kChunkHeader + length + (length & 1);
    }
}

}  // namespace

PcmClip PcmClip::LoadWav(const std::filesystem::path& file) {
    std::error_code ec;
    // With an error code this returns false instead of throwing, so a missing path and a directory
    // both end here.
    if (!std::filesystem::is_regular_file(file, ec)) throw DataError(file.string(), "(file)", "not a file");
    const uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) throw DataError(file.string(), "(file)", "cannot be read: " + ec.message());
    if (size > kMaxFileBytes) {
        throw DataError(
            file.string(), "(file)",
            std::to_string(size) + " bytes, more than the " + Megabytes(kMaxFileBytes) + " a sound file may have");
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    std::ifstream in(file, std::ios::binary);
    // Reading fewer bytes than asked for sets the fail state, so a file that shrank after its size
    // was taken is refused too.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        throw DataError(file.string(), "(file)", "cannot be read");
    }
    return FromWav(file.string(), bytes);
}

PcmClip PcmClip::FromWav(std::string_view file, std::span<const uint8_t> wav) {
    // Callers may bring their own bytes, so the limit is checked here as well; it also keeps the
    // size within the int SDL takes below.
    if (wav.size() > kMaxFileBytes) {
        throw DataError(file, "(file)", "more than the " + Megabytes(kMaxFileBytes) + " a sound file may have");
    }
    CheckChunkSizes(file, wav);
    // A clip cut short is a broken file, not a shorter sound.
    SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
    // SDL reads from `wav` in place, without a copy. The 1 passed to SDL_LoadWAV_RW makes it close
    // the stream on success and on failure, so no path here closes it.
    SDL_RWops* stream = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
    if (stream == nullptr) throw DataError(file, "(file)", SdlReason("cannot be read"));
    SDL_AudioSpec header{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(stream, 1, &header, &data, &length) == nullptr) {
        throw DataError(file, "(file)", SdlReason("not a WAV file the game can read"));
    }
    // Takes ownership before the checks below, each of which may throw.
    const std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> owned(data, SDL_FreeWAV);
    if (header.freq < kMinRate || header.freq > kMaxRate) {
        throw DataError(file, "rate",
                        std::to_string(header.freq) + " Hz, outside " + std::to_string(kMinRate) + " to " +
                            std::to_string(kMaxRate) + " Hz");
    }
    // OpenAL plays mono and stereo; SDL mixes up to eight channels down to two.
    const Uint8 channels = std::min<Uint8>(header.channels, 2);
    SDL_AudioCVT convert;
    // The channel test comes first, so SDL is not asked about zero channels. SDL_BuildAudioCVT
    // gives 0 when nothing needs converting and 1 when something does; both are fine. The rate is
    // the same on both sides, so no resampling takes place.
    const bool convertible = header.channels >= 1 &&
                             SDL_BuildAudioCVT(&convert, header.format, header.channels, header.freq, AUDIO_S16SYS,
                                               channels, header.freq) >= 0 &&
                             convert.len_mult >= 1;
    if (!convertible) {
        throw DataError(file, "channels", SdlReason(std::to_string(header.channels) + " channels cannot be played"));
    }
    const size_t frameBytes = static_cast<size_t>(SDL_AUDIO_BITSIZE(header.format) / 8) * header.channels;
    // Drops a partial frame at the end: with 16-bit stereo a frame is 4 bytes, so 10 bytes leave 8
    // usable.
    const size_t usable = frameBytes == 0 ? 0 : length / frameBytes * frameBytes;
    if (usable == 0) throw DataError(file, "data", "holds no samples");
    // Dividing the limit avoids an overflow in the product. With a len_mult of 4, at most 16 MiB
    // of source samples pass.
    if (usable > kMaxSampleBytes / static_cast<size_t>(convert.len_mult)) {
        throw DataError(file, "data",
                        std::to_string(usable) + " bytes of samples, more than the " + Megabytes(kMaxSampleBytes) +
                            " a clip may hold once decoded");
    }
    // SDL converts in place and its steps may need more room than the source or the result, hence
    // len_mult times the source size.
    std::vector<uint8_t> work(usable * static_cast<size_t>(convert.len_mult));
    SDL_memcpy(work.data(), data, usable);
    convert.buf = work.data();
    convert.len = static_cast<int>(usable);
    if (convert.needed && SDL_ConvertAudio(&convert) != 0)
        throw DataError(file, "data", SdlReason("cannot be converted"));
    // len_cvt is the size after conversion and may be smaller than the source: a 12-byte frame of
    // six 16-bit channels becomes 4 bytes. Without a conversion the source size stands.
    const size_t converted = convert.needed ? static_cast<size_t>(std::max(convert.len_cvt, 0)) : usable;
    if (converted == 0 || converted > work.size()) throw DataError(file, "data", "converted to no samples");
    work.resize(converted);
    return {std::move(work), channels, header.freq};
}

}  // namespace platform
