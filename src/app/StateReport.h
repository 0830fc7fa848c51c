#pragma once
#include <string>

// The game's state as one line of JSON: coins, level and the frame count.
std::string StateReport();
