#pragma once
#include <functional>
#include <string>

#include "core/Single.h"

// What screens call to show rewarded ads; remembers the callback that grants the reward.
class AdsCenter : public Orvandel::Single<AdsCenter> {
public:
    std::function<void()> RewardEvemt;

    // Stores the callback and shows the rewarded ad "reward" when one is loaded; the callback
    // runs once, when the viewer has earned the reward.
    void PlayReward(std::function<void()> callback);
    // Grants the stored reward, once per stored callback.
    void RewardCallBack();
    // Whether the rewarded placement "reward" holds a loaded ad.
    bool IsLoaded();
    void PlayInterstitial(const std::string& AdsName);

private:
    friend class Orvandel::Single<AdsCenter>;
    AdsCenter() = default;
};
