#pragma once

namespace platform {

// Curves from 0 at t = 0 to 1 at t = 1, shared by tweens and poses.

// Fast at first, slowing to a stop.
inline float EaseOutQuad(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }

// Slow at both ends.
inline float EaseInOutQuad(float t) {
    if (t < 0.5f) return 2.0f * t * t;
    const float rest = 2.0f - 2.0f * t;
    return 1.0f - rest * rest / 2.0f;
}

// Runs a little past 1, then settles back on it.
inline float EaseOutBack(float t) {
    constexpr float overshoot = 1.70158f;
    const float u = t - 1.0f;
    return 1.0f + (overshoot + 1.0f) * u * u * u + overshoot * u * u;
}

// Slow at both ends and flat where it starts and stops.
inline float Smoothstep(float t) { return t * t * (3.0f - 2.0f * t); }

}  // namespace platform
