/*
 * Hands the vibration length to JavaScript embedded through EM_JS; a browser that has
 * navigator.vibrate but does not report user activation is let through.
 */
#include "platform/device/BrowserVibration.h"

#include <emscripten.h>

namespace platform {
namespace {

EM_JS(void, VibrateIfAllowed, (unsigned milliseconds), {
    if (typeof navigator == 'undefined' || typeof navigator.vibrate != 'function') return;
    if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return;
    navigator.vibrate(milliseconds);
});

}  // namespace

void BrowserVibration::Vibrate(unsigned milliseconds) { VibrateIfAllowed(milliseconds); }

}  // namespace platform
