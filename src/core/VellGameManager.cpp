#include "core/VellGameManager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "ads/AdsController.h"
#include "ads/FireBaseAnalyticsProvider.h"
#include "ads/SdkInitializedHandler.h"
#include "audio/AudioManager.h"
#include "core/GamTools.h"
#include "core/GameData.h"
#include "platform/base/Log.h"
#include "platform/data/JsonReader.h"
#include "platform/data/Resources.h"
#include "platform/data/Settings.h"
#include "platform/services/AdMediation.h"
#include "platform/services/SystemInfo.h"
#include "ui/GlobalCanvas.h"

namespace {

constexpr std::string_view kStorePage = "https://play.google.com/store/apps/details?id=";

bool IsUnreserved(unsigned char c) { return std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~'; }

std::string PercentEncode(std::string_view text) {
    std::string encoded;
    for (const unsigned char c : text) {
        if (IsUnreserved(c)) {
            encoded += static_cast<char>(c);
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            encoded += escape;
        }
    }
    return encoded;
}

// The keys the ad-mediation service issues are 86 characters of letters, digits, '_' and '-'.
constexpr size_t kSdkKeyLength = 86;

bool IsSdkKeyCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// A key of another form is most likely a copy gone wrong; said once, naming the setting. The key
// is a secret: neither it nor any part of it goes to the log. No key at all is the service's to say.
void WarnUnlessSdkKeyForm(const std::string& key) {
    if (key.empty()) return;
    if (key.size() == kSdkKeyLength && std::all_of(key.begin(), key.end(), IsSdkKeyCharacter)) return;
    platform::Log::Warning(
        "VellGameManager: the setting sdkKey is not an SDK key: it holds {} characters, and a key is {} letters, "
        "digits, '_' and '-'",
        key.size(), kSdkKeyLength);
}

}  // namespace

VellGameManager::VellGameManager() {
    LoadJson();
    LoadSceneData();
    AdsData = ::AdsData::Load();
    AdvertisementData = ::AdvertisementData::Load();
    GameData::ValidateGameData(pDItemData, levelSceneData, sceneData);
    ChooseLanguage();
    GamTools::BindData(&pDItemData, &levelSceneData, &sceneData);
}

// The lookups must not read the data of a manager that is gone.
VellGameManager::~VellGameManager() { GamTools::BindData(nullptr, nullptr, nullptr); }

void VellGameManager::LoadJson() {
    levelSceneData = GameData::LoadLevelSceneData(GameData::LevelSceneDataPath,
                                                  platform::Resources::RequiredText(GameData::LevelSceneDataPath));
    pDItemData =
        GameData::LoadPDItemData(GameData::PDItemDataPath, platform::Resources::RequiredText(GameData::PDItemDataPath));
}

void VellGameManager::LoadSceneData() {
    sceneData =
        GameData::LoadSceneData(GameData::SceneDataPath, platform::Resources::RequiredText(GameData::SceneDataPath));
}

void VellGameManager::ChooseLanguage() {
    const std::string language = platform::SystemInfo::Language();
    IsChineseLanguage = StringTable::IsChinese(language);
    LanguageImageID = IsChineseLanguage ? "_cn" : "_en";
    Strings = StringTable::ForLanguage(language, IsChineseLanguage);
}

void VellGameManager::Init() {
    GlobalCanvas::Instance().Init();
    GlobalCanvas::CheckScreenTemplates();
    FireBaseAnalyticsProvider::FirebaseInit();
    AdsController::Instance().Init(AdsData.AndroidAppLovinMax);
    AdsInit();
    // Attached before the start, so a service that is ready at once still reaches it.
    platform::AdMediation& mediation = platform::AdMediation::Current();
    mediation.OnSdkInitialized(&SdkInitializedHandler::OnSdkInitialized);
    WarnUnlessSdkKeyForm(platform::Settings::Active().sdkKey);
    mediation.SetSdkKey(platform::Settings::Active().sdkKey);
    mediation.Initialize();
    AudioManager::Instance().InitAudio();
}

void VellGameManager::AdsInit() {
    platform::SceneObject* topLayer = GlobalCanvas::Instance().GetUILayer(UILayer::Top);
    if (topLayer == nullptr) return;
    AdsController::Instance().MakeBannerImage(*topLayer,
                                              static_cast<float>(platform::SystemInfo::ScreenHeightPixels()));
}

std::string VellGameManager::StoreAddress(std::string_view id) { return std::string(kStorePage) + PercentEncode(id); }

void VellGameManager::OpenStore(std::string_view id) { platform::SystemInfo::OpenUrl(StoreAddress(id)); }
