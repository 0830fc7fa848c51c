/*
 * Debug builds open the mediation debugger before any placement is asked for; the banner is played
 * directly, the other two are only loaded.
 */
#include "ads/SdkInitializedHandler.h"

#include "ads/AdsController.h"
#include "platform/services/AdMediation.h"
#include "platform/services/SystemInfo.h"

void SdkInitializedHandler::OnSdkInitialized() {
    if (platform::SystemInfo::IsDebugBuild()) platform::AdMediation::Current().ShowMediationDebugger();
    AdsController& ads = AdsController::Instance();
    ads.Play("banner");
    ads.LoadAds("interstitial");
    ads.LoadAds("reward");
}
