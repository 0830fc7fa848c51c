#pragma once
#include "ads/BannerAdsObjcte.h"

// The AdMob source: no integration yet, so it never has an ad and the waterfall passes over it.
class AdmobBannerObjcte : public BannerAdsObjcte {
public:
    void RequestBanner() override;
};
