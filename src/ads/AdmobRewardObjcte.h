#pragma once
#include "ads/RewardAdsObjcte.h"

// The AdMob source: no integration yet, so it never has an ad and the waterfall passes over it.
class AdmobRewardObjcte : public RewardAdsObjcte {
public:
    void RequestReward() override;
};
