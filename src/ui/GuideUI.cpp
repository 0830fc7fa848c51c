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
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "ui/GlobalCanvas.h"

namespace {

constexpr int kMovedUnitCell = 2;
constexpr int kBoughtSoldierCell = 11;
constexpr int kBoughtDinosaurCell = 1;
constexpr float kFingerSlideSeconds = 0.5f;
constexpr float kTapSeconds = 0.6f;
constexpr float kTapHeight = 18.0f;
constexpr float kGlowPulseSeconds = 0.8f;
constexpr float kGlowFaintest = 0.35f;

// The anchored height, mirrored into the object's place: on the board's world-space canvas the
// object's transform is what places it.
void SetFingerY(platform::RectTransform& rect, float y) {
    rect.anchoredPosition.y = y;
    glm::vec3 place = rect.Object().LocalPosition();
    place.y = y;
    rect.Object().SetLocalPosition(place);
}

// The player cell the step lets the player move a unit from: the first that is neither the
// target cell nor the kept soldier's, holding a unit (named `name`, when given).
const SceneNowItemData* CellToMoveFrom(const std::string* name) {
    for (const auto& cell : GamTools::sceneNowItemDatas) {
        if (cell->Index == kMovedUnitCell || cell->Index == kBoughtSoldierCell) continue;
        if (cell->itemEnum != ItemEnum::Null && (name == nullptr || cell->Name == *name)) return cell.get();
    }
    return nullptr;
}

// Turns the pointer's holder so that its hand, sliding up the holder's vertical to the holder's
// place, starts over `from`; returns that starting height.
float AimFrom(platform::SceneObject& holder, glm::vec3 from) {
    const glm::vec3 local = glm::vec3(holder.Parent()->WorldToLocal() * glm::vec4(from, 1.0f)) - holder.LocalPosition();
    holder.SetLocalEulerAngles({0.0f, 0.0f, glm::degrees(std::atan2(local.x, -local.y))});
    return -glm::length(glm::vec2(local));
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
    CoinInit();

    Mask = &RequiredChild("Mask");
    Mask->SetActive(false);

    Hints = &RequiredChild("Hints");
    for (size_t i = 0; i < hints_.size(); ++i) hints_[i] = &RequiredChild("Hints/" + std::to_string(i + 1));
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
    const float deltaTime = platform::Engine::Current().Clock().DeltaTime();
    if (playBut->Object().ActiveSelf()) {
        tapSeconds_ = std::fmod(tapSeconds_ + deltaTime, kTapSeconds);
        // Lifts away and comes down on the button once per tap.
        const float lift = std::sin(glm::pi<float>() * tapSeconds_ / kTapSeconds);
        playPointer_->anchoredPosition.y = playPointerRestY_ + kTapHeight * lift;
    }
    if (glow_ != nullptr) {
        glowSeconds_ = std::fmod(glowSeconds_ + deltaTime, kGlowPulseSeconds);
        const float brightness = 0.5f - 0.5f * std::cos(2.0f * glm::pi<float>() * glowSeconds_ / kGlowPulseSeconds);
        glow_->color = platform::Color::White().Faded(kGlowFaintest + (1.0f - kGlowFaintest) * brightness);
    }
}

void GuideUI::Plan() {
    if (GamTools::Store().GetInt(GamTools::GuideKey, 1) == 0) {
        HandOver();
        return;
    }
    PrepareStep(GamTools::Store().GetInt(GamTools::GuidePlanKey, kFirstStep));
}

// Hidden too, so the finished tutorial is not left open over the main screen.
void GuideUI::HandOver() {
    Close();
    GlobalCanvas::Instance().OpenUI("GamUI", UILayer::Middle);
}

void GuideUI::PrepareStep(int step) {
    VellSceneManager& board = VellSceneManager::Instance();
    switch (step) {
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
            SetUnitLocked(kMovedUnitCell, true);
            SetUnitLocked(kBoughtSoldierCell, true);
            FangerDT(board.SetFanger(2, true), true);
            board.CoalesceEvemt = [this] { PlanEnd6(); };
            break;
        default: ResumeAsTheBoardShows(step); break;
    }
}

// A stored step outside 1 to 6 (a damaged or hand-edited save) would show nothing to do. The
// step found is prepared as found, not read back, so a save that fails cannot loop here.
void GuideUI::ResumeAsTheBoardShows(int stored) {
    const int step = StepTheBoardShows();
    if (step == 0) {
        platform::Log::Warning("GuideUI: {} holds {}, not a step from 1 to 6; the board shows the tutorial done",
                               GamTools::GuidePlanKey, stored);
        GamTools::Store().SetInt(GamTools::GuideKey, 0);
        HandOver();
        return;
    }
    platform::Log::Warning("GuideUI: {} holds {}, not a step from 1 to 6; resuming at step {}, as the board shows",
                           GamTools::GuidePlanKey, stored, step);
    SetStep(step);
    PrepareStep(step);
}

// The first step whose purchase or move the board and the prices paid do not show yet; 0 when
// none is left that this board can be taught.
int GuideUI::StepTheBoardShows() {
    const SceneNowItemData& target = *GamTools::sceneNowItemDatas[kMovedUnitCell];
    const bool soldierBought = GamTools::Store().GetInt(GamTools::ShopPersonIndexKey, 0) > 0 ||
                               GamTools::sceneNowItemDatas[kBoughtSoldierCell]->itemEnum == ItemEnum::Person;
    if (!soldierBought) return 2;
    if (target.itemEnum == ItemEnum::Null) return CellToMoveFrom(nullptr) != nullptr ? 3 : 0;
    if (CellToMoveFrom(&*target.Name) != nullptr) return GamTools::GetUpGradeObjName(*target.Name) ? 6 : 0;
    const bool dinosaurBought = GamTools::Store().GetInt(GamTools::ShopDinosaurIndexKey, 0) > 0;
    const std::string& firstDinosaur = VellGameManager::Instance().pDItemData.Dinosaur.front().Name;
    return !dinosaurBought && target.Name == firstDinosaur ? 5 : 0;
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

void GuideUI::CoinInit() {
    coinText = &Required<platform::Text>(RequiredFirstChild("Coin"), "Coin.children[0]");
    // Inert once the screen is gone: a host that starts the game again within one process
    // leaves the old screen's handler in the list.
    GamTools::updataCoin.push_back([alive = platform::Handle<GuideUI>(this)] {
        if (GuideUI* live = alive.Get()) live->SetCoinText();
    });
    SetCoinText();
}

void GuideUI::SetCoinText() { coinText->text = std::to_string(GamTools::GetTextCoin()); }

void GuideUI::FangerDT(platform::RectTransform* rect, bool isplay) {
    if (rect == nullptr) return;
    platform::Tweener& tweens = platform::Engine::Current().Tweens();
    tweens.Kill(rect);
    platform::SceneObject& holder = *rect->Object().Parent();
    const FingerPlace& place =
        fingerPlaces_.try_emplace(rect, FingerPlace{rect->anchoredPosition.y, holder.LocalEulerAngles()}).first->second;
    holder.SetLocalEulerAngles(place.holderAngles);
    platform::SceneObject* glow = GamTools::FindChild(holder, "Glow");
    platform::Image* glowImage = glow != nullptr ? glow->GetComponent<platform::Image>() : nullptr;
    if (!isplay) {
        SetFingerY(*rect, place.startY);
        if (glow_ == glowImage) glow_ = nullptr;
        return;
    }
    glow_ = glowImage;
    // The hand starts on the unit there is to move, wherever the player has put it meanwhile.
    const SceneNowItemData* from = CellToMoveFrom(nullptr);
    const float startY = from != nullptr ? AimFrom(holder, from->_Toggle->Object().Position()) : place.startY;
    SetFingerY(*rect, startY);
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
