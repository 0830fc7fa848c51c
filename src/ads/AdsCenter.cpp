#include "ads/AdsCenter.h"

#include <utility>

#include "ads/AdsController.h"

void AdsCenter::PlayReward(std::function<void()> callback) {
    RewardEvemt = std::move(callback);
    if (IsLoaded()) AdsController::Instance().StraightPlay("reward");
}

void AdsCenter::RewardCallBack() {
    // The service may report one earned reward twice; taking the callback grants it once.
    std::function<void()> grant = std::exchange(RewardEvemt, nullptr);
    if (grant) grant();
}

bool AdsCenter::IsLoaded() { return AdsController::Instance().IsLoaded("reward"); }

void AdsCenter::PlayInterstitial(const std::string& AdsName) { AdsController::Instance().Play(AdsName); }
