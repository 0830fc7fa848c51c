#include "ui/ComUI.h"

#include <string>

#include "audio/AudioManager.h"
#include "core/GamTools.h"
#include "core/VellGameManager.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/GlobalCanvas.h"
#include "ui/InstallUI.h"

void ComUI::Init() {
    UIBase::Init();
    InstallBut = &RequiredOn<platform::Button>("InstallBut");
    InstallBut->AddListener([this] { OnInstallBut(); });

    coinText = &Required<platform::Text>(RequiredFirstChild("Coin"), "Coin.children[0]");
    // A host that starts the game again within one process leaves this handler in the list.
    GamTools::updataCoin.push_back([alive = platform::Handle<ComUI>(this)] {
        if (ComUI* live = alive.Get()) live->SetCoinText();
    });
    SetCoinText();

    levelText = &RequiredOn<platform::Text>("Text");

    SpeedBut = &RequiredOn<platform::Button>("SpeedBut");
    SpeedBut->AddListener([this] { OnSpeedBut(); });
    speedNormal = &RequiredChild("SpeedBut/Off");
    speedDouble = &RequiredChild("SpeedBut/On");
    speedText = &RequiredOn<platform::Text>("SpeedBut/Label/Text");
}

void ComUI::Open() {
    Object().SetActive(true);
    levelText->text = VellGameManager::Instance().Strings.Format("level.label", GamTools::Level());
    ShowSpeed();
    UIBase::Open();
}

// Settings still open at the end of the battle close with it: re-opened later they would
// bring this screen back over the main screen with no battle running.
void ComUI::Close() {
    UIBase::Close();
    // The wheel spins at its own pace.
    platform::Engine::Current().SetStepsPerFrame(1);
    GlobalCanvas& canvas = GlobalCanvas::Instance();
    if (canvas.IsOpen("InstallUI")) {
        if (auto* settings = canvas.FindUI<InstallUI>("InstallUI", UILayer::Middle)) settings->CloseEvent = nullptr;
        canvas.CloceUI("InstallUI");
    }
    canvas.OpenUI("TurntableUI", UILayer::Middle);
    Object().SetActive(false);
}

void ComUI::SetCoinText() { coinText->text = std::to_string(GamTools::GetTextCoin()); }

// Closing the settings opens this screen again.
void ComUI::OnInstallBut() {
    UIBase::Close();
    GlobalCanvas::Instance().OpenUI("InstallUI", UILayer::Middle);
    if (auto* settings = GlobalCanvas::Instance().FindUI<InstallUI>("InstallUI", UILayer::Middle)) {
        settings->CloseEvent = [this] { Open(); };
    }
}

void ComUI::OnSpeedBut() {
    AudioManager::Instance().Play("点击");
    GamTools::SetBattleSpeed(GamTools::BattleSpeed() == 2 ? 1 : 2);
    ShowSpeed();
}

void ComUI::ShowSpeed() {
    const int speed = GamTools::BattleSpeed();
    platform::Engine::Current().SetStepsPerFrame(speed);
    speedNormal->SetActive(speed == 1);
    speedDouble->SetActive(speed == 2);
    speedText->text = VellGameManager::Instance().Strings.Format("battle.speed", speed);
}
