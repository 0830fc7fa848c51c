/*
 * Plays short rumbles on the first haptic device that can do them. Trigger opens the device itself
 * when needed and records the kind before it looks for a device, so triggers are recorded on
 * machines without one too. The device, the opened flag and the record are shared by the whole
 * process; after Close, the next Trigger opens the device again.
 */
#include "platform/device/Haptics.h"

#include <SDL.h>

#include <string>

#include "platform/base/Log.h"
#include "platform/base/RingBuffer.h"
#ifdef __EMSCRIPTEN__
#include "platform/device/BrowserVibration.h"
#endif

namespace platform {
namespace {

struct Rumble {
    float strength;
    Uint32 milliseconds;
};

constexpr Rumble kSelection{0.3f, 15};
constexpr Rumble kDefault{0.75f, 40};

RingBuffer<HapticKind> triggered(Haptics::kKeptTriggers);
SDL_Haptic* haptic = nullptr;
bool opened = false;

SDL_Haptic* OpenRumble() {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        Log::Warning("Haptics: haptic subsystem unavailable: {}", SDL_GetError());
        return nullptr;
    }
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* device = SDL_HapticOpen(i);
        // A device that opens but cannot rumble is closed again, and the next one is tried.
        if (device != nullptr && SDL_HapticRumbleInit(device) == 0) return device;
        if (device != nullptr) SDL_HapticClose(device);
    }
    return nullptr;
}

}  // namespace

void Haptics::Open() {
    if (opened) return;
    // Set even when no device is found, so the search is not repeated on each trigger until Close
    // resets it.
    opened = true;
    haptic = OpenRumble();
}

void Haptics::Close() {
    if (!opened) return;
    if (haptic != nullptr) SDL_HapticClose(haptic);
    haptic = nullptr;
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    opened = false;
}

void Haptics::Trigger(HapticKind kind) {
    Open();
    triggered.Push([kind](HapticKind& slot) { slot = kind; });
    const Rumble rumble = kind == HapticKind::Selection ? kSelection : kDefault;
#ifdef __EMSCRIPTEN__
    // A browser has no rumble device for SDL; a phone's browser vibrates instead.
    BrowserVibration::Vibrate(rumble.milliseconds);
#endif
    if (haptic == nullptr) return;
    SDL_HapticRumblePlay(haptic, rumble.strength, rumble.milliseconds);
}

std::vector<HapticKind> Haptics::Triggered() { return triggered.Entries(); }

void Haptics::ClearTriggered() { triggered.Clear(); }

}  // namespace platform
