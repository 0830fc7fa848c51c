#pragma once
#include <cstdint>
#include <random>

namespace platform {

// The one seeded generator behind every random draw of the game. Draws are derived from raw
// 32-bit outputs of std::mt19937, so a seed gives the same numbers on every platform.
class Random {
public:
    explicit Random(uint32_t seed);
    // Restarts the sequence of draws as if newly made with this seed.
    void Seed(uint32_t seed);

    // Uniform in [0, 1], both ends included.
    float Value();
    // Uniform between min and max, both ends included.
    float Range(float min, float max);
    // Uniform in [min, maxExclusive); min, without a draw, when maxExclusive <= min.
    int Range(int min, int maxExclusive);

private:
    uint32_t Draw();

    std::mt19937 engine_;
};

}  // namespace platform
