/*
 * Each frame's delta goes into the running total already scaled, so a later scale change leaves
 * past time untouched.
 */
#include "platform/scene/FrameClock.h"

#include <algorithm>

namespace platform {

void FrameClock::Advance(float unscaledSeconds) {
    unscaledDeltaTime_ = unscaledSeconds;
    deltaTime_ = unscaledSeconds * timeScale_;
    time_ += deltaTime_;
    ++frameCount_;
}

void FrameClock::SetTimeScale(float scale) { timeScale_ = std::max(0.0f, scale); }

}  // namespace platform
