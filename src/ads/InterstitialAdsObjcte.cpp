/*
 * Holds the id, order and reports shared by interstitial sources, with requests and playback doing
 * nothing unless overridden; IsFill without an attached FillEvent has no effect.
 */
#include "ads/InterstitialAdsObjcte.h"

#include <utility>

void InterstitialAdsObjcte::Init(std::string id, int32_t order, std::function<void(bool)> fillEvent,
                                 std::function<void()> restartRequesEvent) {
    ID = std::move(id);
    Order = order;
    FillEvent = std::move(fillEvent);
    RestartRequestEvent = std::move(restartRequesEvent);
}

void InterstitialAdsObjcte::RequestInterstitial() {}

void InterstitialAdsObjcte::Play() {}

void InterstitialAdsObjcte::IsFill(bool isFill) {
    if (FillEvent) FillEvent(isFill);
}
