#include "app/GameSession.h"

#include "ads/AdsCenter.h"
#include "ads/AdsController.h"
#include "ads/HouseAd.h"
#include "app/ComponentTypes.h"
#include "audio/VibrateController.h"
#include "board/SceneNowItemData.h"
#include "board/VellSceneManager.h"
#include "core/GamTools.h"
#include "core/VellGameManager.h"
#include "platform/data/JsonReader.h"
#include "platform/data/Resources.h"
#include "platform/data/Settings.h"
#include "platform/data/Template.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/services/SystemInfo.h"
#include "ui/GlobalCanvas.h"
#include "ui/SaveNoticeUI.h"
#include "ui/TurntableUI.h"

namespace {

constexpr std::string_view kStartScene = "Prefabs/Scene/Start";
// REXRIFLES_SDK_KEY and the other settings' variables.
constexpr std::string_view kEnvironmentPrefix = "REXRIFLES_";

SaveNoticeUI* Notices() { return GlobalCanvas::Instance().FindUI<SaveNoticeUI>("SaveNoticeUI", UILayer::Top); }

}  // namespace

GameSession::GameSession(const LaunchOptions& options, const std::function<int()>& openScreen)
    : spriteFolder_(options.dataDir / "sprites") {
    platform::Engine::Reset(options.seed);
    platform::Resources::SetRoot(options.assetsDir);
    if (!options.language.empty()) platform::SystemInfo::SetLanguageOverride(options.language);
    RegisterComponentTypes();
    platform::Settings::SetActive(platform::Settings::Load(options.dataDir, kEnvironmentPrefix));
    const platform::Settings& settings = platform::Settings::Active();
    store_ = std::make_unique<platform::KeyValueStore>(options.dataDir / "save.db");
    // After the save, so a save the game cannot open is said without a window flashing up.
    platform::SystemInfo::SetScreenHeightPixels(openScreen ? openScreen() : platform::Renderer::kCanvasHeight);
    GamTools::BindStore(store_.get());
    // A save that fails is undone on the screen too, and the player is told.
    store_->SetWriteFailureHandler([](const platform::KeyValueStore::WriteFailure& failure) {
        VellSceneManager::Instance().ShowSavedProgress(failure);
    });
    // Screens of an earlier run in this process subscribed here; a new run starts with none.
    GamTools::updataCoin.clear();
    // Every launch starts with vibration on; the switch is not saved.
    VibrateController::ResetInstance();

    // The house ad's words come once the game manager has chosen the language, below.
    ads_ = std::make_unique<platform::HouseAdService>(settings.adFillDelay, platform::HouseAdContent{});
    // Headless runs decide how each ad ends through their script; nobody presses its close button.
    ads_->SetFill(!options.Headless());
    ads_->SetEndsByItself(options.Headless());
    remoteConfig_ = std::make_unique<platform::HttpRemoteConfig>(*store_, settings.remoteConfigUrl);
    analytics_ = std::make_unique<platform::FileAnalytics>(options.dataDir);
    platform::AdMediation::SetCurrent(ads_.get());
    platform::RemoteConfig::SetCurrent(remoteConfig_.get());
    platform::Analytics::SetCurrent(analytics_.get());

    // The start scene holds the main camera and Entry, which starts everything else.
    if (platform::Templates::Instantiate(kStartScene, platform::Engine::Current().Root()) == nullptr) {
        throw platform::DataError(kStartScene, "(file)", "not found under the assets folder");
    }
    ads_->SetContent(HouseAd(VellGameManager::Instance().Strings));
    if (const auto& recovery = store_->LaunchRecovery()) {
        if (SaveNoticeUI* notices = Notices()) notices->Post(SaveNoticeUI::Describe(*recovery));
    }
    TurntableUI::PayOwedFromLastBattle();
    // Last, once nothing can throw: a session that failed to start leaves the engine no
    // service that dies with it.
    platform::Engine::Current().AdvanceEachFrame([ads = ads_.get()](float seconds) { ads->Update(seconds); });
}

GameSession::~GameSession() {
    // The board dies with the scene: a save failing from here on has nothing left to show.
    store_->SetWriteFailureHandler(nullptr);
    // The dependency check may still be starting the remote configuration on its worker
    // thread: it is joined while every service is still there.
    analytics_.reset();
    // The scene goes next: its components may still talk to the services while they die.
    platform::Engine::Shutdown();
    // The game's managers and the board's cells serve one run: made for these services and this
    // scene, they go with them. The next session in this process makes new ones.
    AdsController::ResetInstance();
    AdsCenter::ResetInstance();
    VellGameManager::ResetInstance();
    GamTools::sceneNowItemDatas.clear();
    GamTools::sceneAIItemDatas.clear();
    platform::AdMediation::SetCurrent(nullptr);
    platform::RemoteConfig::SetCurrent(nullptr);
    platform::Analytics::SetCurrent(nullptr);
    GamTools::BindStore(nullptr);
}

// Notices wait for the boot's hand-over, so that the first screen, or the tutorial, opens
// behind them and not over them.
void GameSession::Step(float seconds) {
    platform::Engine::Current().Step(seconds);
    if (!noticesReleased_ && !GlobalCanvas::Instance().IsOpen("BootUI")) {
        noticesReleased_ = true;
        if (SaveNoticeUI* notices = Notices()) notices->Release();
    }
}

void GameSession::Press(glm::vec2 canvasPoint) {
    if (ads_->TakesPress(canvasPoint)) {
        ads_->Press(canvasPoint);
    } else {
        platform::Engine::Current().Pointer().Press(canvasPoint);
    }
}

// A press the game took ends in the game, even if an ad came up in between.
void GameSession::Move(glm::vec2 canvasPoint) {
    platform::PointerInput& pointer = platform::Engine::Current().Pointer();
    if (pointer.IsDown() || !ads_->TakesPointer()) pointer.Move(canvasPoint);
}

void GameSession::Release(glm::vec2 canvasPoint) {
    platform::PointerInput& pointer = platform::Engine::Current().Pointer();
    if (pointer.IsDown() || !ads_->TakesPointer()) pointer.Release(canvasPoint);
}

void GameSession::Wheel(float notches) {
    if (!ads_->TakesPointer()) platform::Engine::Current().Pointer().Wheel(notches);
}
