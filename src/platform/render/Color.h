#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/data/JsonReader.h"

namespace platform {

// An 8-bit RGBA colour; alpha 255 is opaque.
struct Color {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    static constexpr Color White() { return {255, 255, 255, 255}; }
    static constexpr Color Black() { return {0, 0, 0, 255}; }

    // The same colour with its alpha multiplied by `opacity` (clamped to 0..1).
    Color Faded(float opacity) const {
        const float kept = std::clamp(opacity, 0.0f, 1.0f) * static_cast<float>(a);
        return {r, g, b, static_cast<uint8_t>(std::lround(kept))};
    }

    friend bool operator==(const Color&, const Color&) = default;
};

// Reads [r, g, b] or [r, g, b, a], each an integer 0..255; alpha defaults to 255.
inline void ReadValue(const Json& value, Color& out, const FieldPath& path) {
    if (!value.is_array() || value.size() < 3 || value.size() > 4) {
        path.Fail("expected an array of 3 or 4 integers 0..255");
    }
    uint8_t channels[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < value.size(); ++i) {
        const Json& channel = value[i];
        if (!channel.is_number_integer() || channel.get<int64_t>() < 0 || channel.get<int64_t>() > 255) {
            path.Index(i).Fail("expected an integer 0..255");
        }
        channels[i] = static_cast<uint8_t>(channel.get<int64_t>());
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace platform
