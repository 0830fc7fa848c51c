#pragma once
#include <cstdint>

#include "platform/scene/Random.h"

// Frame times as a 60 Hz window gives them to the game: each frame a little off 1/60 s, now
// and then one dropped so the next step is twice as long. The battle code has no random draw
// of its own; these steps are what makes two real battles of one army differ.
class WindowFrameTimes {
public:
    static constexpr float FrameSeconds = 1.0f / 60.0f;
    // Each frame lies within this share of FrameSeconds either way.
    static constexpr float Jitter = 0.1f;
    // The chance that a frame is dropped and the step doubles.
    static constexpr float DroppedFrameChance = 0.02f;

    explicit WindowFrameTimes(uint32_t seed) : random_(seed) {}

    // The next frame's step in seconds.
    float operator()();

private:
    platform::Random random_;
};
