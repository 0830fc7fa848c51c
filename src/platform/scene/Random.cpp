#include "platform/scene/Random.h"

#include <limits>

namespace platform {
namespace {

constexpr double kLargestDraw = std::numeric_limits<uint32_t>::max();

}  // namespace

Random::Random(uint32_t seed) : engine_(seed) {}

void Random::Seed(uint32_t seed) { engine_.seed(seed); }

uint32_t Random::Draw() { return static_cast<uint32_t>(engine_()); }

float Random::Value() { return static_cast<float>(Draw() / kLargestDraw); }

float Random::Range(float min, float max) {
    // Double arithmetic keeps the result from rounding past either end.
    const double unit = Draw() / kLargestDraw;
    return static_cast<float>(min + (static_cast<double>(max) - min) * unit);
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) {
        return min;
    }
    const auto span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // Draws past the last whole multiple of the span are redrawn, so no value is favoured.
    const uint64_t usable = (uint64_t{1} << 32) / span * span;
    uint64_t draw = Draw();
    while (draw >= usable) {
        draw = Draw();
    }
    return static_cast<int>(min + static_cast<int64_t>(draw % span));
}

}  // namespace platform
