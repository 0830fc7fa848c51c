// Reads any text as the start of an SVG picture: a size within the limits, or a DataError.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/data/JsonReader.h"
#include "platform/render/SvgHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const platform::SvgHeader header =
            platform::SvgHeader::Read("fuzz.svg", std::string_view(reinterpret_cast<const char*>(data), size));
        using platform::SvgHeader;
        const bool sane = header.width > 0.0f && header.width <= SvgHeader::kMaxSide && header.height > 0.0f &&
                          header.height <= SvgHeader::kMaxSide && std::isfinite(header.Aspect()) &&
                          header.Aspect() > 0.0f;
        if (!sane) std::abort();
    } catch (const platform::DataError&) {
    }
    return 0;
}
