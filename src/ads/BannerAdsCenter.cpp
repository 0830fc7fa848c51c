/*
 * Runs the banner sources of one ad-unit record as a waterfall: one source is asked at a time, and
 * a no-fill report moves the request on to the next. Init binds the two reports and builds the
 * sources; RequestFunc then starts the search, and the sources drive the rest by calling back into
 * FillFunc and RestartRequestFunc. The current source, the loaded source and FindIndex are the
 * shared state.
 */
#include "ads/BannerAdsCenter.h"

#include <memory>

#include "ads/AdmobBannerObjcte.h"
#include "ads/AdsInfo.h"
#include "ads/AdsWaterfallSteps.h"
#include "ads/AppLovinMaxBannerObjcte.h"
#include "ads/CSJBannerObject.h"
#include "ads/FacebookBannerObjcte.h"
#include "platform/base/Log.h"

void BannerAdsCenter::Init(const AdsInfo& adsInfo) {
    // The reports must be bound first: each source receives its own copy of them while the list is
    // built, and would otherwise get empty ones.
    InitEvent();
    InitAdsInfoData(adsInfo);
}

void BannerAdsCenter::InitEvent() {
    FillEvent = [this](bool isFill) { FillFunc(isFill); };
    RestartRequestEvent = [this] { RestartRequestFunc(); };
}

void BannerAdsCenter::InitAdsInfoData(const AdsInfo& adsInfo) {
    Name = adsInfo.Name;
    for (const AdsIDJson& entry : adsInfo.AdsIDJsons) {
        std::unique_ptr<BannerAdsObjcte> source =
            AdsWaterfallSteps::MakeSource<BannerAdsObjcte, AppLovinMaxBannerObjcte, AdmobBannerObjcte,
                                          FacebookBannerObjcte, CSJBannerObject>(entry.ad_source);
        if (!source) continue;
        source->Init(adsInfo.Name, entry.ad_id, entry.ad_order, FillEvent, RestartRequestEvent);
        // Sources are asked in the order of the record's entries; ad_order is handed to the source
        // but does not sort the list.
        AllBannerAds.push_back(std::move(source));
    }
    if (AllBannerAds.empty()) platform::Log::Error("Ads/{}: no usable ad source; the placement stays idle", Name);
}

void BannerAdsCenter::RequestFunc() {
    if (LoadCompleteBannerObjcte) return;
    if (CurrendLoadBannerObjcte) {
        platform::Log::Info("正在加载Banner广告");
        return;
    }
    FindCanAds();
}

void BannerAdsCenter::FindCanAds() {
    // Without sources there is nothing to ask; the build already said so.
    if (BannerAdsObjcte* source = AdsWaterfallSteps::Ask(AllBannerAds, FindIndex, CurrendLoadBannerObjcte))
        source->RequestBanner();
}

void BannerAdsCenter::FillFunc(bool IsFill) {
    platform::Log::Info("是否找到Banner{}", IsFill ? "True" : "False");
    if (IsLoaded) return;
    if (IsFill) {
        AdsWaterfallSteps::TakeFill(CurrendLoadBannerObjcte, LoadCompleteBannerObjcte, FindIndex);
        IsLoaded = true;
        return;
    }
    // A source may report from inside its own request, as CSJBannerObject does, so this call can
    // be nested in FindCanAds and several sources can be passed over before RequestFunc returns.
    if (AdsWaterfallSteps::Advance(AllBannerAds, CurrendLoadBannerObjcte, LoadCompleteBannerObjcte, FindIndex))
        FindCanAds();
    else
        platform::Log::Info("当前全部广告均无填充");
}

void BannerAdsCenter::RestartRequestFunc() {
    AdsWaterfallSteps::Clear(CurrendLoadBannerObjcte, LoadCompleteBannerObjcte, FindIndex);
    FindCanAds();
}
