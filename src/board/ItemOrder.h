#pragma once
#include <cstdint>

// How a drop ends: merged into the next level, moved onto an empty cell, or sent back.
enum class ItemOrder : int32_t { Coalesce = 0, Move = 1, Brck = 2 };
