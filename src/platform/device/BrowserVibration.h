#pragma once

namespace platform {

// Vibration through the browser's navigator.vibrate, where the browser has it (phones, mostly).
class BrowserVibration {
public:
    // Vibrates for `milliseconds`; nothing where the browser cannot, or before the player's
    // first tap, which browsers require (they refuse, and complain in the console, otherwise).
    static void Vibrate(unsigned milliseconds);
};

}  // namespace platform
