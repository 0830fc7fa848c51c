#pragma once
#include <cstdint>

// The format of an ad placement.
enum class AdsType : int32_t { banner = 0, interstitial = 1, rewarded = 2 };
