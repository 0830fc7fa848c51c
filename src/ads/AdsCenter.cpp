#include "ads/AdsCenter.h"

#include <utility>

#include "ads/AdsController.h"

void AdsCenter::PlayReward(std::function<void()> callback, std::function<void()> missed) {
    RewardEvemt = std::move(callback);
    RewardMissedEvent = std::move(missed);
    if (IsLoaded()) AdsController::Instance().StraightPlay("reward");
}

void AdsCenter::RewardCallBack() {
    // The service may report one earned reward twice; taking the callback grants it once.
    std::function<void()> grant = std::exchange(RewardEvemt, nullptr);
    RewardMissedEvent = nullptr;
    if (grant) grant();
}

// The reward comes before the ad's end: a callback still stored at the end was not earned.
void AdsCenter::RewardEnded() {
    if (!std::exchange(RewardEvemt, nullptr)) return;
    std::function<void()> missed = std::exchange(RewardMissedEvent, nullptr);
    if (missed) missed();
}

bool AdsCenter::IsLoaded() { return AdsController::Instance().IsLoaded("reward"); }

void AdsCenter::PlayInterstitial(const std::string& AdsName) { AdsController::Instance().Play(AdsName); }
