#pragma once
#include <cstddef>
#include <vector>

namespace platform {

enum class HapticKind { Selection, Default };

// Haptic feedback through SDL on the first device that offers rumble; without one, nothing
// is felt. Either way every trigger is recorded. Main thread only.
class Haptics {
public:
    // Opens the device; triggers open it themselves when this was not called.
    static void Open();
    // Releases the device; a later trigger opens it again.
    static void Close();
    // A light tick for the selection haptic, a stronger buzz for the default vibration.
    static void Trigger(HapticKind kind);

    // The last triggers since the last ClearTriggered (at most kKeptTriggers), oldest first.
    static std::vector<HapticKind> Triggered();
    static constexpr size_t kKeptTriggers = 256;
    static void ClearTriggered();
};

}  // namespace platform
