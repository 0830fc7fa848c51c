#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsType.h"
#include "ads/BannerAdsCenter.h"
#include "ads/InterstitialAdsCenter.h"
#include "ads/RemoteConfigData.h"
#include "ads/RewardAdsCenter.h"
#include "core/Single.h"
#include "platform/base/RingBuffer.h"

class AdsInfo;

// One ad the game asked the controller to show, whether or not it was shown.
struct AdRequest {
    AdsType format = AdsType::banner;
    std::string placement;
};

namespace platform {
class SceneObject;
}

// The one entry point for ads: one waterfall per ad-unit record, requests routed by ad name,
// non-rewarded plays gated by the remotely configured probability.
class AdsController : public Orvandel::Single<AdsController> {
public:
    std::vector<std::unique_ptr<RewardAdsCenter>> RewardAdsCenter_Ins;
    std::vector<std::unique_ptr<InterstitialAdsCenter>> interstitialAdsCenter_Ins;
    std::vector<std::unique_ptr<BannerAdsCenter>> BannerAdsCenter_Ins;
    // The probability list the last Play consulted.
    std::vector<RemoteConfigData> advertisementData;
    platform::SceneObject* BannerImage = nullptr;

    // Builds one waterfall per record of the ad-unit table `adsInfos` (the game manager's
    // Android list), which stays in use: it is held, not copied.
    void Init(std::vector<AdsInfo>& adsInfos);
    // Shows the ad of that name if the probability of its category lets it through.
    void Play(const std::string& Name);
    // Shows the ad of that name without the probability gate.
    void StraightPlay(const std::string& Name);
    void FindPlayAds(AdsType adsType, const std::string& Name);
    // Starts loading the ad of that name without showing it.
    void LoadAds(const std::string& name);
    void FindLoadAds(AdsType adsType, const std::string& name);
    // Whether the rewarded waterfall of that name holds a loaded ad.
    bool IsLoaded(const std::string& Name);
    // The last shows asked for by a known placement since the last ClearRequested (at most
    // kKeptRequests), oldest first.
    std::vector<AdRequest> Requested() const { return requested.Entries(); }
    static constexpr size_t kKeptRequests = 64;
    void ClearRequested() { requested.Clear(); }

    // The placeholder's height in canvas pixels for a screen `screenHeightPixels` tall.
    static float BannerImageHeight(float screenHeightPixels);
    // Makes the banner placeholder under the Top layer; it reserves the banner's strip.
    void MakeBannerImage(platform::SceneObject& topLayer, float screenHeightPixels);

private:
    friend class Orvandel::Single<AdsController>;
    AdsController() = default;
    // Whether the probability gate of the category `Name` stops this play.
    bool IsBlockedByProbability(const std::string& Name) const;
    const AdsInfo* FindRecord(const std::string& Name) const;

    // Remembers a show asked for by a known placement, before any gate decides on it.
    const AdsInfo* Asked(const std::string& Name);

    std::vector<AdsInfo>* CurrendAdsInfo = nullptr;
    platform::RingBuffer<AdRequest> requested{kKeptRequests};
};
