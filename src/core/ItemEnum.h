#pragma once
#include <cstdint>
#include <string_view>

// A unit's kind; saves and data files write it as its name.
enum class ItemEnum : int32_t { Person = 0, Dinosaur = 1, Null = 2 };

std::string_view ItemEnumName(ItemEnum kind);
// Sets `out` and returns true when `text` is exactly the name of a kind.
bool ParseItemEnum(std::string_view text, ItemEnum& out);
