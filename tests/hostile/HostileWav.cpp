/*
 * Assembles a PCM WAV file as a string, with header fields that follow the requested shape even
 * where it makes no sense.
 */
#include "hostile/HostileWav.h"

namespace hostile {
namespace {

void PutLittleEndian(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::string WavFile(const WavShape& shape) {
    // Bytes per frame: the default shape gives 1 * 16 / 8 = 2, so 100 frames take 200 bytes.
    const uint32_t blockAlign = uint32_t{shape.channels} * shape.bitsPerSample / 8;
    const std::string samples(static_cast<size_t>(shape.frames) * blockAlign, '\0');
    std::string body = "WAVEfmt ";
    PutLittleEndian(body, 16, 4);
    PutLittleEndian(body, 1, 2);  // PCM
    PutLittleEndian(body, shape.channels, 2);
    PutLittleEndian(body, shape.rate, 4);
    PutLittleEndian(body, shape.rate * blockAlign, 4);
    PutLittleEndian(body, blockAlign, 2);
    PutLittleEndian(body, shape.bitsPerSample, 2);
    body += "data";
    PutLittleEndian(body, shape.declaredDataBytes.value_or(static_cast<uint32_t>(samples.size())), 4);
    body += samples;
    std::string file = "RIFF";
    // Counts the bytes really present, even when the data chunk claims another size.
    PutLittleEndian(file, static_cast<uint32_t>(body.size()), 4);
    return file + body;
}

}  // namespace hostile
