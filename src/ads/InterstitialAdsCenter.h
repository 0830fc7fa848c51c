#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/InterstitialAdsObjcte.h"

class AdsInfo;

// The interstitial waterfall of one ad-unit record: asks its sources in order until one has an ad.
class InterstitialAdsCenter {
public:
    std::string Name;
    std::vector<std::unique_ptr<InterstitialAdsObjcte>> AllInterstitialAds;
    InterstitialAdsObjcte* CurrendLoadInterstitialdObjcte = nullptr;
    InterstitialAdsObjcte* LoadCompleteInterstitialObjcte = nullptr;
    std::function<void(bool)> FillEvent;
    std::function<void()> RestartRequestEvent;
    int32_t FindIndex = 0;

    // Binds the reports and builds the sources of the record.
    void Init(const AdsInfo& adsInfo);
    void InitEvent();
    // Takes the record's name and makes one source per entry with a known source key.
    void InitAdsInfoData(const AdsInfo& adsInfo);
    // Starts a load unless an ad is loaded or being loaded.
    void RequestFunc();
    // Shows the loaded ad; with none, starts a load (nothing is shown by this request).
    void Play();
    // Asks the source at FindIndex.
    void FindCanAds();
    void FillFunc(bool IsFill);
    // A shown ad closed or failed to display: reload from the first source.
    void RestartRequestFunc();
};
