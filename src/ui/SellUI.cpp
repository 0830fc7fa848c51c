/*
 * Shows a drop zone whose picture and label depend on whether the pointer is over it. OfferFor
 * computes the refund and opens the zone, Update tests the pointer, and ShowHovered redraws only
 * when the answer changes.
 */
#include "ui/SellUI.h"

#include "board/ItemStandby.h"
#include "core/GamTools.h"
#include "core/VellGameManager.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/GlobalCanvas.h"

namespace {

constexpr const char* kPlate = "UI/Shop/sell_zone";
constexpr const char* kLitPlate = "UI/Shop/sell_zone_lit";

}  // namespace

void SellUI::Init() {
    UIBase::Init();
    zone = &RequiredOn<platform::RectTransform>("Zone");
    plate = &RequiredOn<platform::Image>("Zone");
    label = &RequiredOn<platform::Text>("Zone/Label");
    Object().SetActive(false);
}

void SellUI::Open() {
    Object().SetActive(true);
    // Set to the opposite of what is shown next, so ShowHovered does not return early and the
    // plain plate and label replace whatever was left from before.
    hovered = true;
    ShowHovered(false);
    UIBase::Open();
}

void SellUI::Close() {
    UIBase::Close();
    Object().SetActive(false);
}

// The tutorial plays on a screen of its own, which the main screen opens instead of itself
// until the tutorial is over: the tutorial's drags find no sale.
bool SellUI::Offered() { return GlobalCanvas::Instance().IsOpen("GamUI"); }

void SellUI::OfferFor(const ItemStandby& unit) {
    // Stored before Open because the label takes its amount from this field when the pointer
    // enters the zone.
    refund = GamTools::SellCoin(unit.itemEnum, unit.baseData->Level);
    Open();
}

// The active check comes first, so a hidden zone accepts no point even if its rectangle contains
// it.
bool SellUI::IsOver(glm::vec2 canvasPoint) const { return Object().ActiveSelf() && zone->Contains(canvasPoint); }

void SellUI::Update() { ShowHovered(IsOver(platform::Engine::Current().Pointer().Position())); }

void SellUI::ShowHovered(bool over) {
    if (over == hovered) return;
    hovered = over;
    plate->sprite = over ? kLitPlate : kPlate;
    label->text =
        over ? VellGameManager::Instance().Strings.Format("sell.refund", refund) : std::string(WordsOf("sell.zone"));
}
