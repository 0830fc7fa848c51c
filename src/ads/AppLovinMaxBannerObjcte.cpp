/*
 * Makes one unbroken run of calls on the mediation service, each keyed by ID, and hides the
 * scene's placeholder last; a null BannerImage means there is nothing to hide.
 */
#include "ads/AppLovinMaxBannerObjcte.h"

#include "ads/AdsController.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/AdMediation.h"

void AppLovinMaxBannerObjcte::RequestBanner() {
    platform::AdMediation& service = platform::AdMediation::Current();
    service.CreateBanner(ID);
    service.SetBannerExtraParameter(ID, "adaptive_banner", "true");
    service.SetBannerBackgroundColor(ID, 0.0f, 0.0f, 0.0f, 1.0f);
    service.ShowBanner(ID);
    if (platform::SceneObject* placeholder = AdsController::Instance().BannerImage) placeholder->SetActive(false);
}
