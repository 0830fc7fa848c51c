#pragma once
#include "ads/RewardAdsObjcte.h"

// The Audience Network source: no integration yet, so it never has an ad and the waterfall passes over it.
class FacebookRewardObjcte : public RewardAdsObjcte {
public:
    void RequestReward() override;
};
