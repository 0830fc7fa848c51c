/*
 * Maps formats to names and back through one table, so both directions agree; a new format needs a
 * row here.
 */
#include "ads/AdsType.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<std::string_view, AdsType>, 3> kNames = {
    {{"banner", AdsType::banner}, {"interstitial", AdsType::interstitial}, {"rewarded", AdsType::rewarded}}};

}  // namespace

std::optional<AdsType> AdsTypeNamed(std::string_view name) {
    for (const auto& [known, type] : kNames)
        if (known == name) return type;
    return std::nullopt;
}

std::string_view AdsTypeName(AdsType type) {
    for (const auto& [name, known] : kNames)
        if (known == type) return name;
    // Reached by a value without a row, such as one cast from another integer.
    return "unknown";
}
