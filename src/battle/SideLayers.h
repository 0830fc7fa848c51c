#pragma once
#include <string_view>

// The layers of the two sides' markers, by number as the templates use them: the player's
// units on Item, the computer's on AIItem. A unit's rays look for the other side's markers.
namespace SideLayers {
constexpr int Item = 11;
constexpr int AIItem = 13;
// The layer of that name: "Item", "AIItem" or one the engine knows; an unknown name logs and
// gives Default.
int FromName(std::string_view name);
}  // namespace SideLayers
