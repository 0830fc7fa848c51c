#pragma once
#include <cstdint>
#include <functional>
#include <string>

// A source of rewarded ads behind one entry of a rewarded waterfall.
class RewardAdsObjcte {
public:
    std::string ID;
    int32_t Order = 0;
    std::function<void()> PlayOverEvent;
    std::function<void(bool)> FillEvent;
    std::function<void()> RestartRequestEvent;

    virtual ~RewardAdsObjcte() = default;
    // Stores the ad-unit id and order and attaches the waterfall's three reports.
    virtual void Init(std::string id, int32_t order, std::function<void()> playOverEvent,
                      std::function<void(bool)> fillEvent, std::function<void()> restartRequesEvent);
    // Asks the source for an ad; it answers through IsFill.
    virtual void RequestReward();
    // Shows the loaded ad.
    virtual void Play();
    // Reports whether the source holds an ad ready to show.
    virtual void IsFill(bool isFill);

protected:
    RewardAdsObjcte() = default;
};
