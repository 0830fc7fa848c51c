#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

// A sound clip as 16-bit samples in the machine's byte order, mono or stereo, ready for the
// audio device.
struct PcmClip {
    std::vector<uint8_t> bytes;
    int channels = 0;
    int rate = 0;

    // Files larger than this are refused unread: the game's longest clip is a few hundred kB.
    static constexpr size_t kMaxFileBytes = 16 * 1024 * 1024;
    // Decoded samples beyond this are refused before any buffer is made for them.
    static constexpr size_t kMaxSampleBytes = 64 * 1024 * 1024;

    // Reads and decodes a WAV file; throws DataError naming `file` when the game cannot play it.
    static PcmClip LoadWav(const std::filesystem::path& file);
    // Decodes the bytes of a WAV file named `file` (for messages); throws DataError likewise.
    static PcmClip FromWav(std::string_view file, std::span<const uint8_t> wav);
};

}  // namespace platform
