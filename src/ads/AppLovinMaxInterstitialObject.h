#pragma once
#include <optional>
#include <string>

#include "ads/InterstitialAdsObjcte.h"
#include "platform/services/AdMediation.h"

// The interstitial source served by the ad-mediation service.
class AppLovinMaxInterstitialObject : public InterstitialAdsObjcte {
public:
    // Subscribes to the interstitial events, then loads an ad for ID.
    void RequestInterstitial() override;
    // Shows the ad for ID when the service has it ready.
    void Play() override;

    void AddListener();
    void RemoveListener();
    void OnInterstitialLoadedEvent(const std::string& adUnitId);
    void OnInterstitialFailedEvent(const std::string& adUnitId, int errorCode);
    void InterstitialFailedToDisplayEvent(const std::string& adUnitId, int errorCode);
    void OnInterstitialDismissedEvent(const std::string& adUnitId);

private:
    std::optional<platform::AdMediation::Token> subscription_;
};
