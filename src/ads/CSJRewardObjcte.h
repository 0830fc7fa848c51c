#pragma once
#include "ads/RewardAdsObjcte.h"

// The CSJ source: no integration yet, so it never has an ad and the waterfall passes over it.
class CSJRewardObjcte : public RewardAdsObjcte {
public:
    void RequestReward() override;
};
