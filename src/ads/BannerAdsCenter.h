#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/BannerAdsObjcte.h"

class AdsInfo;

// The banner waterfall of one ad-unit record: the first source that delivers keeps the banner.
class BannerAdsCenter {
public:
    std::string Name;
    std::vector<std::unique_ptr<BannerAdsObjcte>> AllBannerAds;
    BannerAdsObjcte* CurrendLoadBannerObjcte = nullptr;
    BannerAdsObjcte* LoadCompleteBannerObjcte = nullptr;
    std::function<void(bool)> FillEvent;
    std::function<void()> RestartRequestEvent;
    // Set once a source has delivered; every later fill report is ignored.
    bool IsLoaded = false;
    int32_t FindIndex = 0;

    // Binds the reports and builds the sources of the record.
    void Init(const AdsInfo& adsInfo);
    void InitEvent();
    // Takes the record's name and makes one source per entry with a known source key.
    void InitAdsInfoData(const AdsInfo& adsInfo);
    // Requests the banner, which a source shows as it delivers.
    void RequestFunc();
    // Asks the source at FindIndex.
    void FindCanAds();
    void FillFunc(bool IsFill);
    void RestartRequestFunc();
};
