#pragma once
#include <cstdint>

namespace platform {

// The game's frame clock: every timed behaviour reads it, scaled by one global time scale.
class FrameClock {
public:
    // One frame: the scaled frame time is unscaled × time scale; time and frame count advance.
    void Advance(float unscaledSeconds);

    // Scaled seconds of the last frame.
    float DeltaTime() const { return deltaTime_; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    // Scaled seconds since start.
    float Time() const { return static_cast<float>(time_); }
    // The same time at full precision, for due times that must not drift over a long run.
    double PreciseTime() const { return time_; }

    // The global time scale: 1 at start, never below 0 (0 freezes scaled time).
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale);

    uint64_t FrameCount() const { return frameCount_; }

private:
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    float timeScale_ = 1.0f;
    double time_ = 0.0;
    uint64_t frameCount_ = 0;
};

}  // namespace platform
