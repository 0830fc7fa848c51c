#pragma once
#include "ads/BannerAdsObjcte.h"

// The Audience Network source: no integration yet, so it never has an ad and the waterfall passes over it.
class FacebookBannerObjcte : public BannerAdsObjcte {
public:
    void RequestBanner() override;
};
