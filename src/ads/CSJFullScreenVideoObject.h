#pragma once
#include "ads/InterstitialAdsObjcte.h"

// The CSJ source: no integration yet, so it never has an ad and the waterfall passes over it.
class CSJFullScreenVideoObject : public InterstitialAdsObjcte {
public:
    void RequestInterstitial() override;
};
