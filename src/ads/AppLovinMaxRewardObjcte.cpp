/*
 * Loads and shows one rewarded ad through the ad-mediation service and passes its events on. Load
 * results go out through IsFill, an earned reward through PlayOverEvent, and a closed ad or a
 * failed display through RestartRequestEvent, which asks for the next load. The subscription made
 * by the request lasts until the load fails, the display fails or the ad is closed.
 */
#include "ads/AppLovinMaxRewardObjcte.h"

#include "platform/base/Log.h"
#include "platform/scene/Engine.h"

void AppLovinMaxRewardObjcte::RequestReward() {
    AddListener();
    platform::AdMediation::Current().LoadRewardedAd(ID);
}

void AppLovinMaxRewardObjcte::Play() {
    platform::AdMediation& service = platform::AdMediation::Current();
    // An ad that is not ready is passed over silently: no event is raised and no new load starts
    // here.
    if (service.IsRewardedAdReady(ID)) service.ShowRewardedAd(ID);
}

void AppLovinMaxRewardObjcte::AddListener() {
    // A second subscription would deliver every event twice.
    RemoveListener();
    // The handlers capture this adapter by bare pointer, so it must stay at its address for as
    // long as it is subscribed.
    platform::AdMediation::FormatHandlers handlers;
    handlers.loaded = [this](const std::string& id) { OnRewardedAdLoadedEvent(id); };
    handlers.loadFailed = [this](const std::string& id, int code) { OnRewardedAdFailedEvent(id, code); };
    handlers.failedToDisplay = [this](const std::string& id, int code) { OnRewardedAdFailedToDisplayEvent(id, code); };
    handlers.hidden = [this](const std::string& id) { OnRewardedAdDismissedEvent(id); };
    handlers.rewardReceived = [this](const std::string& id, const platform::AdMediation::Reward& reward) {
        OnRewardedAdReceivedRewardEvent(id, reward);
    };
    subscription_ = platform::AdMediation::Current().SubscribeRewarded(std::move(handlers));
}

void AppLovinMaxRewardObjcte::RemoveListener() {
    if (!subscription_) return;
    platform::AdMediation::Current().UnsubscribeRewarded(*subscription_);
    subscription_.reset();
}

void AppLovinMaxRewardObjcte::OnRewardedAdLoadedEvent(const std::string&) {
    platform::Log::Info("加载完成");
    IsFill(true);
}

// Each handler unsubscribes before it reports: the report may ask this adapter again at once.
void AppLovinMaxRewardObjcte::OnRewardedAdFailedEvent(const std::string&, int) {
    platform::Log::Info("加载失败");
    RemoveListener();
    IsFill(false);
}

void AppLovinMaxRewardObjcte::OnRewardedAdFailedToDisplayEvent(const std::string&, int) {
    platform::Log::Info("播放失败");
    RemoveListener();
    if (RestartRequestEvent) RestartRequestEvent();
}

void AppLovinMaxRewardObjcte::OnRewardedAdDismissedEvent(const std::string&) {
    platform::Log::Info("关闭广告");
    // The time scale goes back to 1 before the restart report, so whatever that report sets off
    // already runs at normal speed.
    platform::Engine::Current().Clock().SetTimeScale(1.0f);
    RemoveListener();
    if (RestartRequestEvent) RestartRequestEvent();
}

void AppLovinMaxRewardObjcte::OnRewardedAdReceivedRewardEvent(const std::string&,
                                                              const platform::AdMediation::Reward&) {
    platform::Log::Info("播放完成");
    // The reward is reported without unsubscribing, since the hidden event is still needed to
    // restore the time scale and request the next ad. The amount and label are not passed on.
    if (PlayOverEvent) PlayOverEvent();
}
