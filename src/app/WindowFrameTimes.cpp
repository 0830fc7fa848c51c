/*
 * Stretches one or two nominal frames by a random jitter, giving steps from about 0.015 to 0.037
 * s.
 */
#include "app/WindowFrameTimes.h"

float WindowFrameTimes::operator()() {
    const float frames = random_.Value() < DroppedFrameChance ? 2.0f : 1.0f;
    return frames * FrameSeconds * random_.Range(1.0f - Jitter, 1.0f + Jitter);
}
