#pragma once
#include "app/LaunchOptions.h"

// `rexrifles autoplay`: plays the real game headless through the pointer, as a simple player
// would, and prints one line per battle. Returns the exit code.
int RunAutoplay(const LaunchOptions& options);
