#pragma once
#include <cstdint>
#include <optional>
#include <string>

// WAV files built byte by byte, true to the format or broken on purpose.
namespace hostile {

struct WavShape {
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bitsPerSample = 16;
    uint32_t frames = 100;
    // What the data chunk's header claims, when it lies about the bytes that follow.
    std::optional<uint32_t> declaredDataBytes = std::nullopt;
};

// A PCM WAV file of silence in that shape.
std::string WavFile(const WavShape& shape);

}  // namespace hostile
