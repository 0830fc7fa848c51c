#pragma once
#include "ads/InterstitialAdsObjcte.h"

// The AdMob source: no integration yet, so it never has an ad and the waterfall passes over it.
class AdmobInterstitialObjcte : public InterstitialAdsObjcte {
public:
    void RequestInterstitial() override;
};
