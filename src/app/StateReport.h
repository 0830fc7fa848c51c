#pragma once
#include <string>

// The game's state as one line of JSON: coins, level, both sides' cells, the open screens
// and the frame count.
std::string StateReport();
