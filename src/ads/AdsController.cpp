/*
 * Routes ad requests by placement name. Init builds a waterfall for each record of a known format;
 * a later request looks its name up in the same table to learn the format, then searches the
 * waterfalls of that format. Play and StraightPlay both end in FindPlayAds, but only Play passes
 * the probability gate, while LoadAds ends in FindLoadAds. Until Init has set the table pointer no
 * name is found, so nothing is played or loaded.
 */
#include "ads/AdsController.h"

#include <cmath>

#include "ads/AdsData.h"
#include "core/VellGameManager.h"
#include "platform/base/Log.h"
#include "platform/data/Template.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace {

// The first waterfall of that name wins; the pointer is borrowed from the list, which keeps
// ownership.
template <typename Waterfall>
Waterfall* FindByName(const std::vector<std::unique_ptr<Waterfall>>& waterfalls, const std::string& name) {
    for (const std::unique_ptr<Waterfall>& waterfall : waterfalls)
        if (waterfall->Name == name) return waterfall.get();
    return nullptr;
}

}  // namespace

void AdsController::Init(std::vector<AdsInfo>& adsInfos) {
    // FindRecord hands out pointers into this table, so it must outlive its use here.
    CurrendAdsInfo = &adsInfos;
    for (const AdsInfo& record : adsInfos) {
        switch (record.AdsType) {
            case AdsType::banner: {
                auto waterfall = std::make_unique<BannerAdsCenter>();
                waterfall->InitEvent();
                waterfall->InitAdsInfoData(record);
                BannerAdsCenter_Ins.push_back(std::move(waterfall));
                break;
            }
            case AdsType::interstitial:
                interstitialAdsCenter_Ins.push_back(std::make_unique<InterstitialAdsCenter>());
                interstitialAdsCenter_Ins.back()->Init(record);
                break;
            case AdsType::rewarded:
                RewardAdsCenter_Ins.push_back(std::make_unique<RewardAdsCenter>());
                RewardAdsCenter_Ins.back()->Init(record);
                break;
            default: platform::Log::Warning("未知广告类型"); break;
        }
    }
}

void AdsController::Play(const std::string& Name) {
    platform::Log::Info("PlayAds:{}", Name);
    // The gate below reads this copy, so it is refreshed first; a list published later counts from
    // the next Play.
    advertisementData = VellGameManager::Instance().AdvertisementData.InForce()->remoteConfigDatas;
    // Runs before the gate, so a blocked show is still among the requests.
    const AdsInfo* record = Asked(Name);
    if (IsBlockedByProbability(Name)) return;
    if (record) FindPlayAds(record->AdsType, Name);
}

void AdsController::StraightPlay(const std::string& Name) {
    platform::Log::Info("StraightPlayAds:{}", Name);
    if (const AdsInfo* record = Asked(Name)) FindPlayAds(record->AdsType, Name);
}

const AdsInfo* AdsController::Asked(const std::string& Name) {
    const AdsInfo* record = FindRecord(Name);
    if (record) {
        requested.Push([record](AdRequest& slot) {
            // Both fields are written, so nothing of an earlier request can remain in the slot.
            slot.format = record->AdsType;
            slot.placement.assign(record->Name);
        });
    }
    return record;
}

void AdsController::FindPlayAds(AdsType adsType, const std::string& Name) {
    switch (adsType) {
        case AdsType::banner:
            // A banner has no separate loading step, so playing it means requesting it.
            if (BannerAdsCenter* banner = FindByName(BannerAdsCenter_Ins, Name)) banner->RequestFunc();
            break;
        case AdsType::interstitial:
            for (const std::unique_ptr<InterstitialAdsCenter>& waterfall : interstitialAdsCenter_Ins) {
                platform::Log::Info("{}", waterfall->Name);
                if (waterfall->Name == Name) {
                    waterfall->Play();
                    break;
                }
            }
            break;
        case AdsType::rewarded:
            if (RewardAdsCenter* reward = FindByName(RewardAdsCenter_Ins, Name)) reward->Play();
            break;
    }
}

void AdsController::LoadAds(const std::string& name) {
    platform::Log::Info("LoadAds:{}", name);
    if (const AdsInfo* record = FindRecord(name)) FindLoadAds(record->AdsType, name);
}

void AdsController::FindLoadAds(AdsType adsType, const std::string& name) {
    switch (adsType) {
        case AdsType::interstitial:
            if (InterstitialAdsCenter* interstitial = FindByName(interstitialAdsCenter_Ins, name))
                interstitial->RequestFunc();
            break;
        case AdsType::rewarded:
            if (RewardAdsCenter* reward = FindByName(RewardAdsCenter_Ins, name)) reward->RequestFunc();
            break;
        case AdsType::banner: platform::Log::Info("Banner不需要加载"); break;
    }
}

bool AdsController::IsLoaded(const std::string& Name) {
    // Needs both a table record and a rewarded waterfall, so the name of an interstitial gives
    // false.
    RewardAdsCenter* reward = FindRecord(Name) ? FindByName(RewardAdsCenter_Ins, Name) : nullptr;
    if (!reward) {
        platform::Log::Info("没有该广告：{}", Name);
        return false;
    }
    return reward->IsLoaded();
}

// Takes 15% of the screen height, holds it between 50 and 90, then scales it by 720/320 = 2.25. A
// height of 400 gives 60 and so 135; 1920 gives 288, cut to 90, so 202.5; 300 gives 45, raised to
// 50, so 112.5.
float AdsController::BannerImageHeight(float screenHeightPixels) {
    float a = screenHeightPixels * 0.15f;
    // Written as a negation so that a NaN height also ends at 90.
    if (!(a < 90.0f))
        a = 90.0f;
    else if (a < 50.0f)
        a = 50.0f;
    return (a * 720.0f) / 320.0f;
}

void AdsController::MakeBannerImage(platform::SceneObject& topLayer, float screenHeightPixels) {
    BannerImage = platform::Templates::Instantiate("Prefabs/UI/BannerImage", topLayer);
    if (!BannerImage) return;
    // Sets the height alone; the width stays as the template has it.
    if (auto* rect = BannerImage->GetComponent<platform::RectTransform>())
        rect->sizeDelta.y = BannerImageHeight(screenHeightPixels);
}

// The first entry of the category decides, and a category without an entry is not blocked. A
// probability of 0.25 gives the threshold 25: a draw of 24 plays, a draw of 25 is blocked.
bool AdsController::IsBlockedByProbability(const std::string& Name) const {
    for (const RemoteConfigData& entry : advertisementData) {
        if (entry.Category != Name) continue;
        // A certain show returns before the draw and so uses up no random number.
        if (entry.gailv_android == 1.0f) return false;
        const int drawn = platform::Engine::Current().Rng().Range(0, 100);
        // Compared in floating point: a remote value too large for an int must not overflow.
        const float threshold = std::trunc(entry.gailv_android * 100.0f);
        return static_cast<float>(drawn) >= threshold;
    }
    return false;
}

const AdsInfo* AdsController::FindRecord(const std::string& Name) const {
    // Null before Init; otherwise the first record of that name, valid while the table is not
    // changed.
    if (!CurrendAdsInfo) return nullptr;
    for (const AdsInfo& record : *CurrendAdsInfo)
        if (record.Name == Name) return &record;
    return nullptr;
}
