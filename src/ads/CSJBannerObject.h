#pragma once
#include "ads/BannerAdsObjcte.h"

// The CSJ source: no integration yet, so it never has an ad and the waterfall passes over it.
class CSJBannerObject : public BannerAdsObjcte {
public:
    void RequestBanner() override;
};
