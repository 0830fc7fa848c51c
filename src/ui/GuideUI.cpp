#include "ui/GuideUI.h"

#include <glm/gtc/constants.hpp>

#include <cmath>
#include <string>
#include <utility>

#include "audio/AudioManager.h"
#include "board/CollStandby.h"
#include "board/ItemStandby.h"
#include "board/SceneNowItemData.h"
#include "board/VellSceneManager.h"
#include "core/GamTools.h"
#include "core/VellGameManager.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Tweener.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/GlobalCanvas.h"

namespace {

constexpr int kMovedUnitCell = 2;
constexpr int kBoughtSoldierCell = 11;
constexpr int kBoughtDinosaurCell = 1;
constexpr float kFingerSlideSeconds = 0.5f;
constexpr float kTapSeconds = 0.6f;
constexpr float kTapHeight = 18.0f;

// The anchored height, mirrored into the object's place: on the board's world-space canvas the
// object's transform is what places it.
void SetFingerY(platform::RectTransform& rect, float y) {
    rect.anchoredPosition.y = y;
    glm::vec3 place = rect.Object().LocalPosition();
    place.y = y;
    rect.Object().SetLocalPosition(place);
}

}  // namespace

void GuideUI::Init() {
    UIBase::Init();
    const auto& firstSoldier = VellGameManager::Instance().pDItemData.Person.front();
    GamTools::Store().SetInt(GamTools::UnlockKey(firstSoldier.Name), 1);

    playBut = &RequiredOn<platform::Button>("PlayBut");
    playBut->AddListener([this] { OnPlayBut(); });
    playBut->Object().SetActive(false);
    playPointer_ = &RequiredOn<platform::RectTransform>("PlayBut/Pointer");
    playPointerRestY_ = playPointer_->anchoredPosition.y;

    ShopButsInit();

    Mask = &RequiredChild("Mask");
    Mask->SetActive(false);

    Hints = &RequiredChild("Hints");
    for (size_t i = 0; i < hints_.size(); ++i) hints_[i] = &RequiredChild("Hints/" + std::to_string(i + 1));
    ShowHintWordsInLanguage();
    for (size_t i = 0; i < Hints->ChildCount(); ++i) Hints->Child(i)->SetActive(false);
}

void GuideUI::Open() {
    Object().SetActive(true);
    UIBase::Open();
    Plan();
}

void GuideUI::Close() {
    UIBase::Close();
    Object().SetActive(false);
}

void GuideUI::Update() {
    if (!playBut->Object().ActiveSelf()) return;
    tapSeconds_ = std::fmod(tapSeconds_ + platform::Engine::Current().Clock().DeltaTime(), kTapSeconds);
    // Lifts away and comes down on the button once per tap.
    const float lift = std::sin(glm::pi<float>() * tapSeconds_ / kTapSeconds);
    playPointer_->anchoredPosition.y = playPointerRestY_ + kTapHeight * lift;
}

void GuideUI::Plan() {
    VellSceneManager& board = VellSceneManager::Instance();
    if (GamTools::Store().GetInt(GamTools::GuideKey, 1) == 0) {
        // Hidden too, so the finished tutorial is not left open over the main screen.
        Close();
        GlobalCanvas::Instance().OpenUI("GamUI", UILayer::Middle);
        return;
    }
    switch (GamTools::Store().GetInt(GamTools::GuidePlanKey, kFirstStep)) {
        case 1: ShowPlayStep([this] { PlanEnd1(); }); break;
        case 2: ShowBuyStep(*shopPersonBut, 1, [this] { PlanEnd2(); }); break;
        case 3:
            ShowHint(2, true);
            FangerDT(board.SetFanger(1, true), true);
            SetUnitLocked(kBoughtSoldierCell, true);
            GamTools::SetSceneNowItemDataEvemt(kMovedUnitCell, [this] { PlanEnd3(); });
            break;
        case 4: ShowPlayStep([this] { PlanEnd4(); }); break;
        case 5: ShowBuyStep(*shopDinosaurBut, 3, [this] { PlanEnd5(); }); break;
        case 6:
            ShowHint(4, true);
            FangerDT(board.SetFanger(2, true), true);
            SetUnitLocked(kMovedUnitCell, true);
            SetUnitLocked(kBoughtSoldierCell, true);
            board.CoalesceEvemt = [this] { PlanEnd6(); };
            break;
        default: break;
    }
}

// A step's end may have shown the next step, or the last one the main screen, before its
// save failed.
void GuideUI::ShowSavedStep() {
    VellSceneManager& board = VellSceneManager::Instance();
    for (platform::SceneObject* hint : hints_) hint->SetActive(false);
    for (int finger : {1, 2}) FangerDT(board.SetFanger(finger, false), false);
    playBut->Object().SetActive(false);
    Mask->SetActive(false);
    ShopButs->SetActive(false);
    shopPersonBut->Object().SetActive(false);
    shopDinosaurBut->Object().SetActive(false);
    PlayButEvemt = nullptr;
    ShopButEvemt = nullptr;
    GamTools::SetSceneNowItemDataEvemt(kMovedUnitCell, nullptr);
    board.CoalesceEvemt = nullptr;
    board.isRay = false;
    if (Object().ActiveSelf()) {
        Plan();
    } else {
        GlobalCanvas::Instance().OpenUI("GuideUI", UILayer::Middle);
    }
}

void GuideUI::OnPlayBut() {
    Close();
    if (const std::function<void()> completion = PlayButEvemt) completion();
    VellSceneManager::Instance().Show();
    GlobalCanvas::Instance().OpenUI("ComUI", UILayer::Middle);
}

void GuideUI::OnShopPersonBut() {
    BuyForStep(kBoughtSoldierCell, ItemEnum::Person, VellGameManager::Instance().pDItemData.Person.front().Name);
}

void GuideUI::OnShopDinosaurBut() {
    BuyForStep(kBoughtDinosaurCell, ItemEnum::Dinosaur, VellGameManager::Instance().pDItemData.Dinosaur.front().Name);
}

// Coins, price step, unit and the next step are saved together: a kill between them can
// neither lose the purchase nor leave its step to be bought again.
void GuideUI::BuyForStep(int cell, ItemEnum kind, const std::string& name) {
    const platform::KeyValueStore::Batch purchase(GamTools::Store());
    // A save of an older build may hold the step's unit with the step not yet ended: that
    // purchase was made and paid, so the step ends without a second one.
    if (GamTools::sceneNowItemDatas[static_cast<size_t>(cell)]->itemEnum == ItemEnum::Null) {
        PlaceBought(kind == ItemEnum::Person ? GamTools::ShopPersonCoin() : GamTools::ShopDinosaurCoin(), cell, kind,
                    name);
        if (kind == ItemEnum::Person) {
            GamTools::AddShopPersonCoin(1);
        } else {
            GamTools::AddShopDinosaurCoin(1);
        }
    }
    if (const std::function<void()> completion = ShopButEvemt) completion();
}

// The coins' answer is ignored: too few leave them as they are and the unit comes anyway.
void GuideUI::PlaceBought(int price, int cell, ItemEnum kind, const std::string& name) {
    AudioManager::Instance().Play("购买");
    GamTools::SetCoin(-price);
    VellSceneManager::Instance().GuideShopObj(cell, kind, name);
}

void GuideUI::ShopButsInit() {
    ShopButs = &RequiredChild("ShopButs");
    shopPersonBut = &RequiredOn<platform::Button>("ShopButs/shopPersonBut");
    shopDinosaurBut = &RequiredOn<platform::Button>("ShopButs/shopDinosaurBut");
    shopPersonBut->AddListener([this] { OnShopPersonBut(); });
    shopDinosaurBut->AddListener([this] { OnShopDinosaurBut(); });
    ShopButs->SetActive(false);
    shopPersonBut->Object().SetActive(false);
    shopDinosaurBut->Object().SetActive(false);
    Required<platform::Text>(RequiredFirstChild("ShopButs/shopPersonBut"), "ShopButs/shopPersonBut.children[0]").text =
        std::to_string(GamTools::ShopPersonCoin());
    Required<platform::Text>(RequiredFirstChild("ShopButs/shopDinosaurBut"), "ShopButs/shopDinosaurBut.children[0]")
        .text = std::to_string(GamTools::ShopDinosaurCoin());
}

void GuideUI::FangerDT(platform::RectTransform* rect, bool isplay) {
    if (rect == nullptr) return;
    platform::Tweener& tweens = platform::Engine::Current().Tweens();
    tweens.Kill(rect);
    const float startY = fingerStartY_.try_emplace(rect, rect->anchoredPosition.y).first->second;
    SetFingerY(*rect, startY);
    if (!isplay) return;
    rect->Object().SetActive(true);
    tweens.Float(
        rect, startY, 0.0f, kFingerSlideSeconds, [rect](float y) { SetFingerY(*rect, y); },
        [this, rect] {
            rect->Object().SetActive(false);
            FangerDT(rect, true);
        });
}

void GuideUI::PlanEnd1() { EndPlayStep(2); }

void GuideUI::PlanEnd2() { EndBuyStep(*shopPersonBut, 1, 3); }

void GuideUI::PlanEnd3() {
    ShowHint(2, false);
    GamTools::SetSceneNowItemDataEvemt(kMovedUnitCell, nullptr);
    SetStep(4);
    FangerDT(VellSceneManager::Instance().SetFanger(1, false), false);
    Plan();
}

void GuideUI::PlanEnd4() { EndPlayStep(5); }

void GuideUI::PlanEnd5() { EndBuyStep(*shopDinosaurBut, 3, 6); }

void GuideUI::PlanEnd6() {
    ShowHint(4, false);
    VellSceneManager& board = VellSceneManager::Instance();
    board.CoalesceEvemt = nullptr;
    FangerDT(board.SetFanger(2, false), false);
    GamTools::Store().SetInt(GamTools::GuideKey, 0);
    SetUnitLocked(kBoughtSoldierCell, false);
    Plan();
}

void GuideUI::ShowHint(int hint, bool shown) const { hints_[static_cast<size_t>(hint - 1)]->SetActive(shown); }

void GuideUI::ShowPlayStep(std::function<void()> completion) {
    playBut->Object().SetActive(true);
    VellSceneManager::Instance().isRay = true;
    PlayButEvemt = std::move(completion);
}

void GuideUI::ShowBuyStep(platform::Button& but, int hint, std::function<void()> completion) {
    Mask->SetActive(true);
    ShopButs->SetActive(true);
    but.Object().SetActive(true);
    ShowHint(hint, true);
    VellSceneManager::Instance().isRay = true;
    ShopButEvemt = std::move(completion);
}

void GuideUI::EndPlayStep(int next) {
    SetStep(next);
    playBut->Object().SetActive(false);
    PlayButEvemt = nullptr;
    VellSceneManager::Instance().isRay = false;
    Plan();
}

void GuideUI::EndBuyStep(platform::Button& but, int hint, int next) {
    Mask->SetActive(false);
    ShopButs->SetActive(false);
    but.Object().SetActive(false);
    SetStep(next);
    ShowHint(hint, false);
    ShopButEvemt = nullptr;
    VellSceneManager::Instance().isRay = false;
    Plan();
}

void GuideUI::SetStep(int step) { GamTools::Store().SetInt(GamTools::GuidePlanKey, step); }

void GuideUI::SetUnitLocked(int cell, bool locked) {
    ItemStandby* unit = GamTools::sceneNowItemDatas[static_cast<size_t>(cell)]->ItemStandby();
    if (unit == nullptr) {
        platform::Log::Warning("GuideUI: player cell {} holds no unit to {}", cell, locked ? "lock" : "unlock");
        return;
    }
    unit->collStandby->Object().SetActive(!locked);
}

// Each hint carries its words once per language ("Text_en", "Text_cn"); the system language picks one.
void GuideUI::ShowHintWordsInLanguage() {
    const std::string shown = "Text" + VellGameManager::Instance().LanguageImageID;
    for (platform::SceneObject* hint : hints_) {
        for (const auto& child : hint->Children()) {
            if (child->Name().rfind("Text_", 0) == 0) child->SetActive(child->Name() == shown);
        }
    }
}
