#pragma once
#include "ads/BannerAdsObjcte.h"

// The banner source served by the ad-mediation service: shows its banner as it is requested.
class AppLovinMaxBannerObjcte : public BannerAdsObjcte {
public:
    // Creates, styles and shows the banner at the bottom centre and hides the placeholder.
    void RequestBanner() override;
};
