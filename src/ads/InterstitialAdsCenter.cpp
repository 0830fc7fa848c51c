/*
 * Runs the interstitial sources of one ad-unit record as a waterfall and shows the ad of the
 * source that filled. RequestFunc or Play starts a search, and FillFunc either keeps the source
 * that delivered or moves on to the next one. Once the shown ad closes or fails to display,
 * RestartRequestFunc begins a new search. At rest, the loaded and current source pointers tell the
 * states apart: loaded, loading or idle.
 */
#include "ads/InterstitialAdsCenter.h"

#include <memory>

#include "ads/AdmobInterstitialObjcte.h"
#include "ads/AdsInfo.h"
#include "ads/AdsWaterfallSteps.h"
#include "ads/AppLovinMaxInterstitialObject.h"
#include "ads/CSJFullScreenVideoObject.h"
#include "ads/FacebookInterstitialObject.h"
#include "platform/base/Log.h"

void InterstitialAdsCenter::Init(const AdsInfo& adsInfo) {
    // The reports capture this centre's address and are copied into each source below, so they are
    // bound before the sources are built and the centre must not move afterwards.
    InitEvent();
    InitAdsInfoData(adsInfo);
}

void InterstitialAdsCenter::InitEvent() {
    FillEvent = [this](bool isFill) { FillFunc(isFill); };
    RestartRequestEvent = [this] { RestartRequestFunc(); };
}

void InterstitialAdsCenter::InitAdsInfoData(const AdsInfo& adsInfo) {
    Name = adsInfo.Name;
    for (const AdsIDJson& entry : adsInfo.AdsIDJsons) {
        std::unique_ptr<InterstitialAdsObjcte> source =
            AdsWaterfallSteps::MakeSource<InterstitialAdsObjcte, AppLovinMaxInterstitialObject, AdmobInterstitialObjcte,
                                          FacebookInterstitialObject, CSJFullScreenVideoObject>(entry.ad_source);
        // An entry with an unknown source key is logged and skipped; the remaining entries still
        // form the waterfall.
        if (!source) {
            platform::Log::Warning("未知插屏广告平台：{}", entry.ad_source);
            continue;
        }
        source->Init(entry.ad_id, entry.ad_order, FillEvent, RestartRequestEvent);
        // Each source lives behind its own unique_ptr, so the bare pointers to the current and
        // loaded source stay valid when the vector grows.
        AllInterstitialAds.push_back(std::move(source));
    }
    if (AllInterstitialAds.empty()) platform::Log::Error("Ads/{}: no usable ad source; the placement stays idle", Name);
}

void InterstitialAdsCenter::RequestFunc() {
    if (LoadCompleteInterstitialObjcte) return;
    if (CurrendLoadInterstitialdObjcte) {
        platform::Log::Info("正在加载插屏广告");
        return;
    }
    FindCanAds();
}

void InterstitialAdsCenter::Play() {
    if (LoadCompleteInterstitialObjcte) {
        platform::Log::Info("广告有");
        // The loaded source is not cleared here; that waits for its restart report, so until then
        // RequestFunc starts no further load.
        LoadCompleteInterstitialObjcte->Play();
        return;
    }
    if (CurrendLoadInterstitialdObjcte) {
        platform::Log::Info("正在加载插屏广告");
        return;
    }
    platform::Log::Info("广告没有");
    FindCanAds();
}

void InterstitialAdsCenter::FindCanAds() {
    // Without sources there is nothing to ask; the build already said so.
    if (InterstitialAdsObjcte* source =
            AdsWaterfallSteps::Ask(AllInterstitialAds, FindIndex, CurrendLoadInterstitialdObjcte))
        source->RequestInterstitial();
}

void InterstitialAdsCenter::FillFunc(bool IsFill) {
    if (IsFill) {
        AdsWaterfallSteps::TakeFill(CurrendLoadInterstitialdObjcte, LoadCompleteInterstitialObjcte, FindIndex);
        return;
    }
    // With two sources, a no-fill from the first leads to a request to the second; a no-fill from
    // the second ends the search with the log line, and a later RequestFunc or Play has to start
    // the next one.
    if (AdsWaterfallSteps::Advance(AllInterstitialAds, CurrendLoadInterstitialdObjcte, LoadCompleteInterstitialObjcte,
                                   FindIndex))
        FindCanAds();
    else
        platform::Log::Info("当前全部广告均无填充");
}

void InterstitialAdsCenter::RestartRequestFunc() {
    // The state is cleared before asking, so the search starts again at the first source and not
    // at the one that has just been shown.
    AdsWaterfallSteps::Clear(CurrendLoadInterstitialdObjcte, LoadCompleteInterstitialObjcte, FindIndex);
    FindCanAds();
}
