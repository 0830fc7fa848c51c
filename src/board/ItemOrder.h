#pragma once
#include <cstdint>

// How a drop ends: merged into the next level, moved onto an empty cell, sent back, or sold
// over the sell zone.
enum class ItemOrder : int32_t { Coalesce = 0, Move = 1, Brck = 2, Sell = 3 };
