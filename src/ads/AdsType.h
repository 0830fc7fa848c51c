#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// The format of an ad placement.
enum class AdsType : int32_t { banner = 0, interstitial = 1, rewarded = 2 };

// The format of that name, as the ad tables and scripts write it ("banner", "interstitial",
// "rewarded"); none for another name.
std::optional<AdsType> AdsTypeNamed(std::string_view name);
// The name of a format, as AdsTypeNamed reads it.
std::string_view AdsTypeName(AdsType type);
