#pragma once
#include "app/LaunchOptions.h"

// Plays the game in an SDL window until it is closed or Escape is pressed; returns the exit code.
int RunWindow(const LaunchOptions& options);
