/*
 * Loads and shows one interstitial through the ad-mediation service and turns the service's events
 * into the two reports the waterfall listens to. A request subscribes and then loads; a loaded or
 * failed load goes out through IsFill, while a closed ad or a failed display goes out through
 * RestartRequestEvent. The subscription token ties these steps together: it is held from the
 * request until the load fails, the display fails or the ad is closed.
 */
#include "ads/AppLovinMaxInterstitialObject.h"

#include "platform/base/Log.h"

void AppLovinMaxInterstitialObject::RequestInterstitial() {
    // Subscribing comes first so that no load event can arrive before its handler is in place.
    AddListener();
    platform::AdMediation::Current().LoadInterstitial(ID);
}

void AppLovinMaxInterstitialObject::Play() {
    platform::AdMediation& service = platform::AdMediation::Current();
    if (service.IsInterstitialReady(ID)) service.ShowInterstitial(ID);
}

void AppLovinMaxInterstitialObject::AddListener() {
    // A second subscription would deliver every event twice.
    RemoveListener();
    platform::AdMediation::FormatHandlers handlers;
    handlers.loaded = [this](const std::string& id) { OnInterstitialLoadedEvent(id); };
    handlers.loadFailed = [this](const std::string& id, int code) { OnInterstitialFailedEvent(id, code); };
    handlers.failedToDisplay = [this](const std::string& id, int code) { InterstitialFailedToDisplayEvent(id, code); };
    handlers.hidden = [this](const std::string& id) { OnInterstitialDismissedEvent(id); };
    subscription_ = platform::AdMediation::Current().SubscribeInterstitial(std::move(handlers));
}

void AppLovinMaxInterstitialObject::RemoveListener() {
    // Without a token this does nothing, so AddListener can call it on the very first request.
    if (!subscription_) return;
    platform::AdMediation::Current().UnsubscribeInterstitial(*subscription_);
    subscription_.reset();
}

void AppLovinMaxInterstitialObject::OnInterstitialLoadedEvent(const std::string&) {
    platform::Log::Info("加载完成");
    // The subscription stays after a fill, because the display failure and hidden events of this
    // ad are still to come.
    IsFill(true);
}

// Each handler unsubscribes before it reports: the report may ask this adapter again at once.
void AppLovinMaxInterstitialObject::OnInterstitialFailedEvent(const std::string&, int) {
    platform::Log::Info("加载失败");
    RemoveListener();
    IsFill(false);
}

void AppLovinMaxInterstitialObject::InterstitialFailedToDisplayEvent(const std::string&, int) {
    platform::Log::Info("播放失败");
    RemoveListener();
    if (RestartRequestEvent) RestartRequestEvent();
}

void AppLovinMaxInterstitialObject::OnInterstitialDismissedEvent(const std::string&) {
    platform::Log::Info("关闭广告");
    RemoveListener();
    if (RestartRequestEvent) RestartRequestEvent();
}
