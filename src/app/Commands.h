#pragma once
#include "app/LaunchOptions.h"

// The commands beside the window and the headless host, each returning the process's exit code.

// `rexrifles sim`: plays battles without screens and prints one JSON object.
int RunSim(const LaunchOptions& options);

// `rexrifles odds`: battles of an army against a level at a window's frame times, a seed each
// from --seed on; prints the wins as one JSON object.
int RunOdds(const LaunchOptions& options);

// `rexrifles autoplay`: plays the real game headless through the pointer, as a simple player
// would, and prints one line per battle.
int RunAutoplay(const LaunchOptions& options);
