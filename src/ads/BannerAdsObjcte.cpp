/*
 * Gives banner sources their stored settings and empty default actions, so a subclass overrides
 * just what it supports; IsFill passes its result to the waterfall, or drops it when no FillEvent
 * is attached.
 */
#include "ads/BannerAdsObjcte.h"

#include <utility>

void BannerAdsObjcte::Init(std::string name, std::string id, int32_t order, std::function<void(bool)> fillEvent,
                           std::function<void()> restartRequesEvent) {
    Name = std::move(name);
    ID = std::move(id);
    Order = order;
    FillEvent = std::move(fillEvent);
    RestartRequestEvent = std::move(restartRequesEvent);
}

void BannerAdsObjcte::RequestBanner() {}

void BannerAdsObjcte::Play() {}

void BannerAdsObjcte::CloseBanner() {}

void BannerAdsObjcte::IsFill(bool isFill) {
    if (FillEvent) FillEvent(isFill);
}
