#pragma once
#include <cstdint>

// A combatant's state in battle.
enum class CombatState : int32_t { idle = 0, Att = 1, Move = 2, Win = 3, Die = 4 };
