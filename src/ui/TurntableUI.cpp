#include "ui/TurntableUI.h"

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "ads/AdsCenter.h"
#include "ads/AdsController.h"
#include "board/VellSceneManager.h"
#include "core/GamTools.h"
#include "core/VellGameManager.h"
#include "platform/base/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/GlobalCanvas.h"
#include "ui/SaveNoticeUI.h"

namespace {

// The arrow's step is per frame, not per second: it spins faster at a higher frame rate.
const glm::quat kArrowStep{glm::radians(glm::vec3(0.0f, 0.0f, 10.0f))};
constexpr float kCloseButtonDelay = 2.0f;
constexpr int kSectorCount = 8;
constexpr float kSectorDegrees = 360.0f / kSectorCount;

bool Within(float a, float low, float high) { return low <= a && a <= high; }

}  // namespace

void TurntableUI::Init() {
    UIBase::Init();
    Arr = &RequiredChild("Arr");
    coinBut = &RequiredOn<platform::Button>("CoinBut");
    coinBut->AddListener([this] { OnAdsBut(); });
    coinText = &Required<platform::Text>(RequiredFirstChild("CoinBut"), "CoinBut.children[0]");
    CloseBut = &RequiredOn<platform::Button>("CloseBut");
    CloseBut->AddListener([this] { OnCoinBut(); });
    BG = &RequiredChild("BG");
    Die = &RequiredChild("Die");
    Win = &RequiredChild("Win");
    Die->SetActive(false);
    Win->SetActive(false);
    Caption = &RequiredChild("Caption");
    Hint = &RequiredChild("Hint");
    collectText = &Required<platform::Text>(RequiredFirstChild("CloseBut"), "CloseBut.children[0]");
    LabelSectors();
}

// The labels are written from the rule that pays, so the wheel cannot show one thing and pay another.
void TurntableUI::LabelSectors() {
    for (int i = 0; i < kSectorCount; ++i) {
        const std::string words =
            VellGameManager::Instance().Strings.Format("wheel.sector", SectorMultiplier(kSectorDegrees * i));
        for (const char* label : {"BG/Sector", "BG/Shadow"}) {
            RequiredOn<platform::Text>(label + std::to_string(i)).text = words;
        }
    }
}

void TurntableUI::Open() {
    UIBase::Open();
    coinBase = 1;
    const bool isWin = VellSceneManager::Instance().isWin;
    Die->SetActive(!isWin);
    Win->SetActive(isWin);
    // The level is raised only after the wheel has opened: this is the level just played.
    earningsCoin = GamTools::BattlePayout(isWin, VellSceneManager::Instance().coinEARN);
    collectText->text = VellGameManager::Instance().Strings.Format("wheel.collect", earningsCoin);
    // From the first frame, not the last wheel's figure until the arrow's first step.
    ShowPayout(SectorMultiplier(ArrowAngle()));
    // Nothing to multiply: no ad is offered for it.
    coinBut->interactable = earningsCoin > 0;
    ShowHint(false);
    Object().SetActive(true);
    isPlay = true;
    StartCoroutine("WaitClose", WaitClose());
}

void TurntableUI::Close() {
    // A reward that arrives after the close button has already closed the screen must not
    // pay again nor lay the board out a second time.
    if (!Object().ActiveSelf()) return;
    StopCoroutine("WaitClose");
    GamTools::PayTurntableCoin(GamTools::CoinSum(int64_t{coinBase} * earningsCoin));
    isPlay = false;
    Object().SetActive(false);
    GlobalCanvas::Instance().OpenUI("GamUI", UILayer::Middle);
    VellSceneManager::Instance().OnStart();
    UIBase::Close();
    AdsController::Instance().Play("interstitial");
}

void TurntableUI::Update() {
    if (!isPlay) return;
    Arr->SetLocalRotation(Arr->LocalRotation() * kArrowStep);
    SetCoinText();
}

platform::Sequence TurntableUI::WaitClose() {
    CloseBut->Object().SetActive(false);
    co_await platform::WaitSeconds{kCloseButtonDelay};
    CloseBut->Object().SetActive(true);
}

void TurntableUI::SetCoinText() {
    coinBase = SectorMultiplier(ArrowAngle());
    ShowPayout(coinBase);
}

float TurntableUI::ArrowAngle() const {
    const float angle = std::fmod(Arr->EulerAngles().z, 360.0f);
    return angle < 0.0f ? angle + 360.0f : angle;
}

void TurntableUI::ShowPayout(int32_t multiplier) {
    coinText->text = std::to_string(GamTools::CoinSum(int64_t{multiplier} * earningsCoin));
}

void TurntableUI::OnAdsBut() {
    isPlay = false;
    ShowHint(false);
    AdsCenter::Instance().PlayReward([this] { Close(); }, [this] { OnRewardMissed(); });
}

void TurntableUI::OnRewardMissed() {
    if (Object().ActiveSelf()) ShowHint(true);
}

void TurntableUI::ShowHint(bool shown) {
    Hint->SetActive(shown);
    Caption->SetActive(!shown);
}

void TurntableUI::OnCoinBut() {
    coinBase = 1;
    Close();
}

void TurntableUI::PayOwedFromLastBattle() {
    const int owed = GamTools::TurntableOwedCoin();
    if (owed <= 0) return;
    GamTools::PayTurntableCoin(owed);
    // A payout the save could not take is not announced: the next launch tries again.
    if (GamTools::TurntableOwedCoin() != 0) return;
    platform::Log::Info("TurntableUI: paid the {} coins the last battle's wheel still owed", owed);
    if (auto* notices = GlobalCanvas::Instance().FindUI<SaveNoticeUI>("SaveNoticeUI", UILayer::Top)) {
        notices->Post(SaveNoticeUI::Worded("notice.battle_reward", std::to_string(owed)));
    }
}

int32_t TurntableUI::SectorMultiplier(float a) {
    if (a >= 337.5f || a <= 22.5f || Within(a, 67.5f, 112.5f) || Within(a, 247.5f, 292.5f)) return 2;
    if (Within(a, 112.5f, 157.5f) || Within(a, 292.5f, 337.5f)) return 3;
    if (Within(a, 22.5f, 67.5f) || Within(a, 202.5f, 247.5f)) return 4;
    return 5;
}
