#pragma once
#include <string>
#include <vector>

#include "ads/AdsIDJson.h"
#include "ads/AdsType.h"

// One ad placement: the name the game requests it by, its format and its sources in
// waterfall order.
class AdsInfo {
public:
    std::string Name;
    ::AdsType AdsType = ::AdsType::banner;
    std::string Dscribe;
    std::vector<AdsIDJson> AdsIDJsons;
};
