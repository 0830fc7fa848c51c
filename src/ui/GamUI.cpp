/*
 * Runs the main screen: it binds the buttons, draws the buy buttons from the coins, prices and
 * board space, and carries out purchases. Init must come first, since it looks up the scene
 * objects once and keeps raw pointers that later calls use unchecked. A purchase goes from the
 * button to the coins, the price step and the board, and ends in SetBusInteractable, so the faces
 * are drawn from the final state. Coin changes also arrive through the GamTools::updataCoin list.
 * Other screens are reached by name through GlobalCanvas.
 */
#include "ui/GamUI.h"

#include <functional>
#include <utility>

#include "ads/AdsCenter.h"
#include "audio/AudioManager.h"
#include "board/VellSceneManager.h"
#include "core/GamTools.h"
#include "core/VellGameManager.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/GlobalCanvas.h"
#include "ui/InstallUI.h"

namespace {

// The hint to merge stays about two seconds: read at a glance, then out of the way.
constexpr float kFullHintHoldSeconds = 1.5f;
// Starts when the hold ends, so the hint is gone 1.5 + 0.5 = 2 seconds after the press.
constexpr float kFullHintFadeSeconds = 0.5f;

// A coin-change handler that does nothing once its screen is gone: a host that starts the game
// again within one process leaves the old screen's handlers in the list.
std::function<void()> WhileAlive(GamUI& screen, void (GamUI::*step)()) {
    return [alive = platform::Handle<GamUI>(&screen), step] {
        if (GamUI* live = alive.Get()) (live->*step)();
    };
}

}  // namespace

void GamUI::Init() {
    ShowUIBut = &RequiredOn<platform::Button>("ShowUIBut");
    ShowUIBut->AddListener([this] { OnShowUIBut(); });
    playBut = &RequiredOn<platform::Button>("PlayBut");
    playBut->AddListener([this] { OnPlayBut(); });
    InstallBut = &RequiredOn<platform::Button>("InstallBut");
    InstallBut->AddListener([this] { OnInstallBut(); });

    coinText = &Required<platform::Text>(RequiredFirstChild("Coin"), "Coin.children[0]");
    // Added only once coinText is bound, because SetCoinText writes through it without a null
    // check.
    GamTools::updataCoin.push_back(WhileAlive(*this, &GamUI::SetCoinText));
    SetCoinText();

    ShopButsInit();
    levelText = &RequiredOn<platform::Text>("Text");
    UIBase::Init();
}

void GamUI::Open() {
    levelText->text = VellGameManager::Instance().Strings.Format("level.label", GamTools::Level());
    // A save without the key reads as 1, so a first launch goes to the tutorial and this screen is
    // neither activated nor given input. GuideUI stores 0 before it opens this screen; otherwise
    // this check would send the player back to the tutorial.
    if (GamTools::Store().GetInt(GamTools::GuideKey, 1) == 1) {
        GlobalCanvas::Instance().OpenUI("GuideUI", UILayer::Middle);
        return;
    }
    Object().SetActive(true);
    UIBase::Open();
}

void GamUI::Close() {
    UIBase::Close();
    Object().SetActive(false);
}

// Has to run after anything that fills or frees a cell, as AdsPerson and AdsDinosaur do. A coin
// change alone needs only UpdateShopBut, since coins do not alter the room on the board.
void GamUI::SetBusInteractable() {
    const bool roomOnBoard = VellSceneManager::Instance().IsShop();
    shopPersonBut->interactable = roomOnBoard;
    shopDinosaurBut->interactable = roomOnBoard;
    fullBoardCover->SetActive(!roomOnBoard);
    UpdateShopBut();
}

void GamUI::SetCoinText() { coinText->text = std::to_string(GamTools::GetTextCoin()); }

void GamUI::UpdateShopBut() {
    const SceneData& faces = VellGameManager::Instance().sceneData;
    const bool boardFull = !VellSceneManager::Instance().IsShop();
    ShowShopFace(*personFace, *personPrice, GamTools::ShopPersonCoin(), boardFull, faces.shopPersonT,
                 faces.shopPersonF);
    ShowShopFace(*dinosaurFace, *dinosaurPrice, GamTools::ShopDinosaurCoin(), boardFull, faces.shopDinosaurT,
                 faces.shopDinosaurF);
}

void GamUI::ShopButsInit() {
    ShopButs = &RequiredChild("ShopButs");
    shopPersonBut = &RequiredOn<platform::Button>("ShopButs/shopPersonBut");
    shopDinosaurBut = &RequiredOn<platform::Button>("ShopButs/shopDinosaurBut");
    personFace = &RequiredOn<platform::Image>("ShopButs/shopPersonBut");
    dinosaurFace = &RequiredOn<platform::Image>("ShopButs/shopDinosaurBut");
    personPrice =
        &Required<platform::Text>(RequiredFirstChild("ShopButs/shopPersonBut"), "ShopButs/shopPersonBut.children[0]");
    dinosaurPrice = &Required<platform::Text>(RequiredFirstChild("ShopButs/shopDinosaurBut"),
                                              "ShopButs/shopDinosaurBut.children[0]");
    shopPersonBut->AddListener([this] { OnShopPersonBut(); });
    shopDinosaurBut->AddListener([this] { OnShopDinosaurBut(); });
    fullBoardCover = &RequiredChild("ShopButs/FullBoard");
    RequiredOn<platform::Button>("ShopButs/FullBoard").AddListener([this] { OnFullBoardPress(); });
    fullHint = &RequiredOn<platform::CanvasGroup>("FullHint");
    fullHint->Object().SetActive(false);
    // Uses the buttons, the cover, the faces and the price labels, so all of them must be bound
    // above this call.
    SetBusInteractable();
    GamTools::updataCoin.push_back(WhileAlive(*this, &GamUI::UpdateShopBut));
}

void GamUI::OnPlayBut() {
    Close();
    VellSceneManager::Instance().Show();
    GlobalCanvas::Instance().OpenUI("ComUI", UILayer::Middle);
}

// The collection opens the main screen again when it closes.
void GamUI::OnShowUIBut() {
    // The qualified call skips GamUI::Close, which would also deactivate the object and take the
    // screen away behind the collection.
    UIBase::Close();
    GlobalCanvas::Instance().OpenUI("ItemShowUI", UILayer::Middle);
}

// Closing the settings opens this screen again.
void GamUI::OnInstallBut() {
    UIBase::Close();
    GlobalCanvas::Instance().OpenUI("InstallUI", UILayer::Middle);
    if (auto* settings = GlobalCanvas::Instance().FindUI<InstallUI>("InstallUI", UILayer::Middle)) {
        // The battle screen opens the same InstallUI with its own CloseEvent, so the way back is
        // set anew on each press.
        settings->CloseEvent = [this] { Open(); };
    }
}

// Too few coins: a rewarded ad whose reward buys the unit without coins or a price step.
// The coins, the price step and the new unit are saved together: a kill cannot take one alone.
void GamUI::OnShopPersonBut() {
    const platform::KeyValueStore::Batch purchase(GamTools::Store());
    AudioManager::Instance().Play("购买");
    // SetCoin takes a change, hence the minus, and answers whether the coins covered it. At a
    // price of 100, a player with 100 coins pays and the price advances; one with 99 keeps them
    // and gets the ad offer. The price is read before it advances, so the player pays the amount
    // shown on the button.
    if (GamTools::SetCoin(-GamTools::ShopPersonCoin())) {
        GamTools::AddShopPersonCoin(1);
        AdsPerson();
    } else {
        AdsCenter::Instance().PlayReward([this] { AdsPerson(); });
    }
}

void GamUI::OnShopDinosaurBut() {
    const platform::KeyValueStore::Batch purchase(GamTools::Store());
    AudioManager::Instance().Play("购买");
    if (GamTools::SetCoin(-GamTools::ShopDinosaurCoin())) {
        GamTools::AddShopDinosaurCoin(1);
        AdsDinosaur();
    } else {
        AdsCenter::Instance().PlayReward([this] { AdsDinosaur(); });
    }
}

// Shared by the paid and the rewarded purchase, so it touches neither coins nor price. The Person
// list must not be empty, as front() needs an element. The buttons are refreshed last because the
// new unit may have taken the last free cell.
void GamUI::AdsPerson() {
    VellSceneManager::Instance().ShopOBj(ItemEnum::Person, VellGameManager::Instance().pDItemData.Person.front().Name);
    SetBusInteractable();
}

void GamUI::AdsDinosaur() {
    VellSceneManager::Instance().ShopOBj(ItemEnum::Dinosaur,
                                         VellGameManager::Instance().pDItemData.Dinosaur.front().Name);
    SetBusInteractable();
}

void GamUI::BaseClose() { UIBase::Close(); }

void GamUI::OnFullBoardPress() {
    // The exchange sets the flag and returns its old value, so the first press passes and later
    // ones stop here. Nothing resets it, which also keeps a second timer and fade from starting on
    // the same hint.
    if (std::exchange(fullHintShown, true)) return;
    platform::CanvasGroup& hint = *fullHint;
    hint.alpha = 1.0f;
    hint.Object().SetActive(true);
    Invoke("FadeFullHint", kFullHintHoldSeconds, [&hint] {
        platform::Engine::Current().Tweens().Float(
            &hint, 1.0f, 0.0f, kFullHintFadeSeconds, [&hint](float alpha) { hint.alpha = alpha; },
            [&hint] { hint.Object().SetActive(false); });
    });
}

// The price label's child is its coin icon, which a full board's word goes without.
void GamUI::ShowShopFace(platform::Image& face, platform::Text& priceLabel, int price, bool boardFull,
                         const std::string& payFace, const std::string& adFace) {
    // Compares the real coins, not the capped figure from GetTextCoin. An exact match can pay:
    // with a price of 50, 50 coins give the paying face and 49 the ad face.
    const bool canPay = price <= GamTools::Coin();
    face.sprite = canPay ? payFace : adFace;
    // With 49 coins against a price of 50 the label is hidden while there is room, but shown on a
    // full board to carry the word. While hidden it keeps its old text, which is rewritten before
    // it shows again.
    priceLabel.Object().SetActive(canPay || boardFull);
    if (platform::SceneObject* coinIcon = priceLabel.Object().Child(0)) coinIcon->SetActive(!boardFull);
    if (boardFull) {
        priceLabel.text = WordsOf("shop.full");
    } else if (canPay) {
        priceLabel.text = std::to_string(price);
    }
}
