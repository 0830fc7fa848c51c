/*
 * Keeps a source's id, order and callbacks and passes load results on through FillEvent;
 * requesting and playing do nothing at this level.
 */
#include "ads/RewardAdsObjcte.h"

#include <utility>

void RewardAdsObjcte::Init(std::string id, int32_t order, std::function<void()> playOverEvent,
                           std::function<void(bool)> fillEvent, std::function<void()> restartRequesEvent) {
    ID = std::move(id);
    Order = order;
    PlayOverEvent = std::move(playOverEvent);
    FillEvent = std::move(fillEvent);
    RestartRequestEvent = std::move(restartRequesEvent);
}

void RewardAdsObjcte::RequestReward() {}

void RewardAdsObjcte::Play() {}

// Calling an empty std::function would throw, hence the test.
void RewardAdsObjcte::IsFill(bool isFill) {
    if (FillEvent) FillEvent(isFill);
}
