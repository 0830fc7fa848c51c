#pragma once
#include <cstdint>
#include <functional>
#include <string>

// A source of banners behind one entry of a banner waterfall.
class BannerAdsObjcte {
public:
    std::string Name;
    std::string ID;
    int32_t Order = 0;
    std::function<void(bool)> FillEvent;
    std::function<void()> RestartRequestEvent;

    virtual ~BannerAdsObjcte() = default;
    // Stores the record's name, the ad-unit id and order and attaches the waterfall's reports.
    virtual void Init(std::string name, std::string id, int32_t order, std::function<void(bool)> fillEvent,
                      std::function<void()> restartRequesEvent);
    // Asks the source for a banner; a source that has one shows it at once.
    virtual void RequestBanner();
    virtual void Play();
    virtual void CloseBanner();
    // Reports whether the source delivered a banner.
    virtual void IsFill(bool isFill);

protected:
    BannerAdsObjcte() = default;
};
