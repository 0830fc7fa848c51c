#pragma once
#include "ads/InterstitialAdsObjcte.h"

// The Audience Network source: no integration yet, so it never has an ad and the waterfall passes over it.
class FacebookInterstitialObject : public InterstitialAdsObjcte {
public:
    void RequestInterstitial() override;
};
