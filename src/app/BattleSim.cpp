/*
 * Throws std::runtime_error whatever the options hold, returning no exit code.
 */
#include "app/BattleSim.h"

#include <stdexcept>

int RunSim(const LaunchOptions&) { throw std::runtime_error("sim: not built yet"); }
