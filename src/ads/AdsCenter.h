#pragma once
#include <functional>
#include <string>

#include "core/Single.h"

// What screens call to show rewarded ads; remembers the callback that grants the reward.
class AdsCenter : public Orvandel::Single<AdsCenter> {
public:
    std::function<void()> RewardEvemt;
    // Runs when the shown rewarded ad ends without the reward being earned.
    std::function<void()> RewardMissedEvent;

    // Stores the callbacks and shows the rewarded ad "reward" when one is loaded; `callback`
    // runs once, when the viewer has earned the reward, `missed` once when the ad ends first.
    void PlayReward(std::function<void()> callback, std::function<void()> missed = nullptr);
    // Grants the stored reward, once per stored callback.
    void RewardCallBack();
    // The rewarded ad has ended (closed or failed to display): without the reward granted, the
    // reward is lost and the caller told.
    void RewardEnded();
    // Whether the rewarded placement "reward" holds a loaded ad.
    bool IsLoaded();
    void PlayInterstitial(const std::string& AdsName);

private:
    friend class Orvandel::Single<AdsCenter>;
    AdsCenter() = default;
};
