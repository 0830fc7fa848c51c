/*
 * Throws std::runtime_error whatever the options hold, returning no exit code.
 */
#include "app/Autoplay.h"

#include <stdexcept>

int RunAutoplay(const LaunchOptions&) { throw std::runtime_error("autoplay: not built yet"); }
