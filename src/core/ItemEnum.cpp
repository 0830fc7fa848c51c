/*
 * Converts unit kinds to and from their names, with one switch supplying the spelling for both
 * directions.
 */
#include "core/ItemEnum.h"

#include <array>

namespace {

constexpr std::array<ItemEnum, 3> kKinds = {ItemEnum::Person, ItemEnum::Dinosaur, ItemEnum::Null};

}  // namespace

std::string_view ItemEnumName(ItemEnum kind) {
    switch (kind) {
        case ItemEnum::Person: return "Person";
        case ItemEnum::Dinosaur: return "Dinosaur";
        case ItemEnum::Null: return "Null";
    }
    return "Null";
}

// On failure `out` keeps the caller's value; matching is exact, so "person" is refused.
bool ParseItemEnum(std::string_view text, ItemEnum& out) {
    for (ItemEnum kind : kKinds) {
        if (ItemEnumName(kind) == text) {
            out = kind;
            return true;
        }
    }
    return false;
}
