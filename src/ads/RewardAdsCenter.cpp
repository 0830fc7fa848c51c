/*
 * Asks a list of rewarded-ad sources in turn until one reports a fill, then holds that source for
 * showing. The sources get three callbacks when they are built, and what they report comes back
 * through these into FillFunc, PlayOverFunc and RestartRequestFunc. CurrendLoadRewardObjcte marks
 * a request under way, LoadCompleteRewardObjcte an ad ready to show, and FindIndex the place in
 * the list. Init has to run before RequestFunc or Play, as the list is empty until then.
 */
#include "ads/RewardAdsCenter.h"

#include <memory>

#include "ads/AdmobRewardObjcte.h"
#include "ads/AdsCenter.h"
#include "ads/AdsInfo.h"
#include "ads/AdsWaterfallSteps.h"
#include "ads/AppLovinMaxRewardObjcte.h"
#include "ads/CSJRewardObjcte.h"
#include "ads/FacebookRewardObjcte.h"
#include "platform/base/Log.h"

void RewardAdsCenter::Init(const AdsInfo& adsInfo) {
    // The events must be made first: each source receives copies of them in InitAdsInfoData, so an
    // event assigned afterwards would reach no source.
    InitEvent();
    InitAdsInfoData(adsInfo);
}

// The lambdas capture `this`, so the centre must stay at its address for as long as a source may
// still report.
void RewardAdsCenter::InitEvent() {
    PlayOverEvent = [this] { PlayOverFunc(); };
    FillEvent = [this](bool isFill) { FillFunc(isFill); };
    RestartRequestEvent = [this] { RestartRequestFunc(); };
}

// Sources keep the order of the entries; ad_order is handed to the source but does not sort the
// list here.
void RewardAdsCenter::InitAdsInfoData(const AdsInfo& adsInfo) {
    Name = adsInfo.Name;
    for (const AdsIDJson& entry : adsInfo.AdsIDJsons) {
        std::unique_ptr<RewardAdsObjcte> source =
            AdsWaterfallSteps::MakeSource<RewardAdsObjcte, AppLovinMaxRewardObjcte, AdmobRewardObjcte,
                                          FacebookRewardObjcte, CSJRewardObjcte>(entry.ad_source);
        // An unknown platform costs only its own entry: of three entries with a bad second one,
        // the first and third still form the waterfall.
        if (!source) {
            platform::Log::Warning("未知激励广告平台：{}", entry.ad_source);
            continue;
        }
        source->Init(entry.ad_id, entry.ad_order, PlayOverEvent, FillEvent, RestartRequestEvent);
        AllRewardAds.push_back(std::move(source));
    }
    if (AllRewardAds.empty()) platform::Log::Error("Ads/{}: no usable ad source; the placement stays idle", Name);
}

// A ready ad or a running request ends the call, so repeated calls do not start a second request.
void RewardAdsCenter::RequestFunc() {
    if (LoadCompleteRewardObjcte) {
        platform::Log::Info("有加载好的激励广告");
        return;
    }
    if (CurrendLoadRewardObjcte) {
        platform::Log::Info("正在加载激励广告");
        return;
    }
    platform::Log::Info("加载激励{}", Name);
    FindCanAds();
}

// Without a ready ad this call shows nothing: it leaves a running request alone or starts one.
void RewardAdsCenter::Play() {
    if (LoadCompleteRewardObjcte) {
        LoadCompleteRewardObjcte->Play();
        return;
    }
    if (CurrendLoadRewardObjcte) {
        platform::Log::Info("正在加载激励广告");
        return;
    }
    FindCanAds();
}

bool RewardAdsCenter::IsLoaded() const { return LoadCompleteRewardObjcte != nullptr; }

void RewardAdsCenter::FindCanAds() {
    // Without sources there is nothing to ask; the build already said so.
    if (RewardAdsObjcte* source = AdsWaterfallSteps::Ask(AllRewardAds, FindIndex, CurrendLoadRewardObjcte))
        source->RequestReward();
}

// A no-fill report asks the next source at once, for as long as Advance finds one. A source that
// answers inside RequestReward re-enters this method through FindCanAds, so the state must be up
// to date before FindCanAds is called.
void RewardAdsCenter::FillFunc(bool IsFill) {
    if (IsFill) {
        AdsWaterfallSteps::TakeFill(CurrendLoadRewardObjcte, LoadCompleteRewardObjcte, FindIndex);
        return;
    }
    if (AdsWaterfallSteps::Advance(AllRewardAds, CurrendLoadRewardObjcte, LoadCompleteRewardObjcte, FindIndex))
        FindCanAds();
    else
        platform::Log::Info("当前激励全部广告均无填充");
}

// Clears the finished ad before asking again, so that it no longer counts as ready while the next
// one loads.
void RewardAdsCenter::RestartRequestFunc() {
    AdsCenter::Instance().RewardEnded();
    AdsWaterfallSteps::Clear(CurrendLoadRewardObjcte, LoadCompleteRewardObjcte, FindIndex);
    FindCanAds();
}

// Hands out the reward only; clearing and reloading are left to RestartRequestFunc.
void RewardAdsCenter::PlayOverFunc() {
    platform::Log::Info("领取广告奖励：{}", Name);
    AdsCenter::Instance().RewardCallBack();
}
