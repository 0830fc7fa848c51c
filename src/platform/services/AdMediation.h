#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/CurrentSlot.h"

namespace platform {

// The ad-mediation service: banner, interstitial and rewarded formats. Every event reaches
// its handlers on the main thread, between frames. The host sets the current one at start.
class AdMediation : public CurrentSlot<AdMediation> {
public:
    static constexpr std::string_view kServiceName = "AdMediation";

    struct Reward {
        std::string label;
        int32_t amount = 0;
    };
    // Events of one format for the whole service: every subscribed handler gets the events of
    // every ad unit of that format. A subscription is removed by the token it returned.
    using Token = uint64_t;
    struct FormatHandlers {
        std::function<void(const std::string& adUnitId)> loaded;
        std::function<void(const std::string& adUnitId, int errorCode)> loadFailed;
        std::function<void(const std::string& adUnitId, int errorCode)> failedToDisplay;
        std::function<void(const std::string& adUnitId)> hidden;
        // Rewarded only: the viewer earned the reward, before the hidden event of the same ad.
        std::function<void(const std::string& adUnitId, const Reward& reward)> rewardReceived;
    };

    virtual ~AdMediation() = default;

    virtual void SetSdkKey(const std::string& key) = 0;
    // Starts the service; one SDK-initialised event follows later.
    virtual void Initialize() = 0;
    // Handlers run once the service is ready; a handler added twice runs once.
    virtual void OnSdkInitialized(std::function<void()> handler) = 0;
    virtual void ShowMediationDebugger() = 0;

    virtual void CreateBanner(const std::string& adUnitId) = 0;  // at the bottom centre
    virtual void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                         const std::string& value) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, float r, float g, float b, float a) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;

    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void ShowInterstitial(const std::string& adUnitId) = 0;
    virtual Token SubscribeInterstitial(FormatHandlers handlers) = 0;
    virtual void UnsubscribeInterstitial(Token token) = 0;

    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId) = 0;
    virtual Token SubscribeRewarded(FormatHandlers handlers) = 0;
    virtual void UnsubscribeRewarded(Token token) = 0;
};

}  // namespace platform
