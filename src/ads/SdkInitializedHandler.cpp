#include "ads/SdkInitializedHandler.h"

#include "ads/AdsController.h"
#include "platform/AdMediation.h"
#include "platform/SystemInfo.h"

void SdkInitializedHandler::OnSdkInitialized() {
    if (platform::SystemInfo::IsDebugBuild()) platform::AdMediation::Current().ShowMediationDebugger();
    AdsController& ads = AdsController::Instance();
    ads.Play("banner");
    ads.LoadAds("interstitial");
    ads.LoadAds("reward");
}
