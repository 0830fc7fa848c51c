#pragma once
#include "app/LaunchOptions.h"

// Fills `options` from the command line. Returns -1 when the game should start, otherwise the
// exit code to leave with (0 after --help, 2 for a bad command line, with a message).
int ParseCommandLine(int argc, char** argv, LaunchOptions& options);

// The default save folder: $XDG_DATA_HOME/rexrifles, else ~/.local/share/rexrifles.
std::filesystem::path DefaultDataDir();
