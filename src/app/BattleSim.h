#pragma once
#include "app/LaunchOptions.h"

// `rexrifles sim`: plays battles without screens and prints one JSON object. Returns the exit code.
int RunSim(const LaunchOptions& options);
