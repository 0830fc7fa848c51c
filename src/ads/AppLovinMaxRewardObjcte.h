#pragma once
#include <optional>
#include <string>

#include "ads/RewardAdsObjcte.h"
#include "platform/services/AdMediation.h"

// The rewarded source served by the ad-mediation service.
class AppLovinMaxRewardObjcte : public RewardAdsObjcte {
public:
    // Subscribes to the rewarded events, then loads an ad for ID.
    void RequestReward() override;
    // Shows the ad for ID when the service has it ready.
    void Play() override;

    void AddListener();
    void RemoveListener();
    void OnRewardedAdLoadedEvent(const std::string& adUnitId);
    void OnRewardedAdFailedEvent(const std::string& adUnitId, int errorCode);
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, int errorCode);
    void OnRewardedAdDismissedEvent(const std::string& adUnitId);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const platform::AdMediation::Reward& reward);

private:
    std::optional<platform::AdMediation::Token> subscription_;
};
