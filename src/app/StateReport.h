#pragma once
#include <string>

// The game's state as one line of JSON: coins, level, both sides' cells, the open screens,
// the battle's phase (with the wheel's shown payout and multiplier while it is open) and the
// frame count.
std::string StateReport();
