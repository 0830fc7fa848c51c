#pragma once
#include <string_view>
#include <vector>

#include "ads/AdsInfo.h"

// The ad-unit table: the placements of each platform, converted from tab-separated texts whose
// fourth cell is a JSON list of sources.
class AdsData {
public:
    static constexpr std::string_view IosTablePath = "AdvertisementData_AppLovinMax_IOS";
    static constexpr std::string_view AndroidTablePath = "AdvertisementData_AppLovinMax_Android";

    std::vector<AdsInfo> IosAppLovinMax;
    std::vector<AdsInfo> AndroidAppLovinMax;

    // Converts both shipped tables; throws DataError naming the file when a table text is missing.
    static AdsData Load();
    // Rebuilds both lists from their text resources.
    void OnValidate();
    void GetIOSAppLovinMaxInfo();
    void GetAndroidAppLovinMaxInfo();

    // The placements of one table text (header line first, one row per line, each row ended by a
    // line feed). A row that breaks the table's rules is logged with its line and left out.
    static std::vector<AdsInfo> ReadTable(std::string_view resourcePath, std::string_view text);
};
