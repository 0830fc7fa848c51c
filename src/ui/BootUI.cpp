#include "ui/BootUI.h"

#include <glm/gtc/quaternion.hpp>

#include "ads/AdsController.h"
#include "board/VellSceneManager.h"
#include "core/GamTools.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "ui/GamUI.h"
#include "ui/GlobalCanvas.h"
#include "ui/SaveNoticeUI.h"

namespace {

constexpr float kFillSeconds = 3.0f;
// The spinner's step is per frame, not per second: it turns faster at a higher frame rate.
const glm::quat kSpinnerStep{glm::radians(glm::vec3(0.0f, 0.0f, -10.0f))};

}  // namespace

void BootUI::Init() {
    VellSceneManager::Instance().Init();
    UIBase::Init();
    VV = &RequiredOn<platform::Image>("VV");
    QQ = &RequiredChild("QQ");
}

void BootUI::Open() {
    Object().SetActive(true);
    UIBase::Open();
    isplay = true;
    Close();
}

void BootUI::Close() {
    platform::Image* bar = VV;
    platform::Engine::Current().Tweens().Float(
        bar, bar->fillAmount, 1.0f, kFillSeconds, [bar](float fill) { bar->fillAmount = fill; },
        [this] { OnBarFull(); });
}

void BootUI::Update() {
    if (isplay) QQ->SetLocalRotation(QQ->LocalRotation() * kSpinnerStep);
}

void BootUI::PlayOpenAds() {
    platform::KeyValueStore& store = GamTools::Store();
    if (store.GetInt(GamTools::IsOnceOpenGameKey, 1) == 1) {
        store.SetInt(GamTools::IsOnceOpenGameKey, 0);
    } else {
        AdsController::Instance().Play("interstitial");
    }
}

void BootUI::OnBarFull() {
    isplay = false;
    Object().SetActive(false);
    UIBase::Close();
    // Directly, not through OpenUI: no input block and no move to the front.
    if (GamUI* gamUI = GlobalCanvas::Instance().FindUI<GamUI>("GamUI", UILayer::Middle)) gamUI->Open();
    // What happened to the player's save is read before an ad covers the screen.
    if (auto* notices = GlobalCanvas::Instance().FindUI<SaveNoticeUI>("SaveNoticeUI", UILayer::Top)) {
        notices->Release();
        notices->WhenRead([this] { PlayOpenAds(); });
    } else {
        PlayOpenAds();
    }
}
