// Decodes any bytes as a WAV file: a clip of 16-bit mono or stereo samples, or a DataError.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/data/JsonReader.h"
#include "platform/device/PcmClip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const platform::PcmClip clip = platform::PcmClip::FromWav("fuzz.wav", {data, size});
        const size_t frameBytes = static_cast<size_t>(clip.channels) * 2;
        const bool playable = (clip.channels == 1 || clip.channels == 2) && clip.rate > 0 && !clip.bytes.empty() &&
                              clip.bytes.size() % frameBytes == 0 &&
                              clip.bytes.size() <= platform::PcmClip::kMaxSampleBytes;
        if (!playable) std::abort();
    } catch (const platform::DataError&) {
    }
    return 0;
}
