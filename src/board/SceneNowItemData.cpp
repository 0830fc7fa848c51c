/*
 * A cell copies the kind and name of its unit into its own fields, so the board can be read
 * without touching unit objects. SetData links unit and cell in both directions, runs the
 * placement action and, for a player cell, passes the result to the store. Reload sets the same
 * fields without any of those effects. Init must come before the toggle methods, which work
 * through the bound marker.
 */
#include "board/SceneNowItemData.h"

#include "audio/VibrateController.h"
#include "board/ItemStandby.h"
#include "board/VellSceneManager.h"
#include "core/GamTools.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"
#include "ui/GamUI.h"
#include "ui/GlobalCanvas.h"

SceneNowItemData::SceneNowItemData(int32_t idx, ItemEnum kind, std::optional<std::string> name, bool isplayer)
    : Index(idx), itemEnum(kind), Name(std::move(name)), isPlayer(isplayer) {}

void SceneNowItemData::Init(platform::Toggle& toggle) {
    _Toggle = &toggle;
    // The listener keeps a pointer to this cell, so the cell must stay at its address while the
    // toggle can still fire.
    toggle.AddListener([this](bool ison) { OnToggle(ison); });
}

void SceneNowItemData::SetData(::ItemStandby* Standby) {
    itemStandby = Standby;
    if (Standby == nullptr) {
        itemEnum = ItemEnum::Null;
        Name.reset();
    } else {
        itemEnum = Standby->itemEnum;
        Name = Standby->baseData->Name;
        Standby->SetSceneItemData(this);
        // A copy, so that an action which clears itself finishes safely.
        if (const std::function<void()> placed = setValveEvemt) placed();
    }
    // Computer cells stop here: their units come from the level's layout, not from the save.
    if (!isPlayer) return;
    GamTools::SetPlayerItemData(Index, itemEnum, Name);
    if (GamUI* gamUI = GlobalCanvas::Instance().FindUI<GamUI>("GamUI", UILayer::Middle)) {
        gamUI->SetBusInteractable();
    }
}

void SceneNowItemData::Reload(ItemEnum kind, std::optional<std::string> name) {
    itemEnum = kind;
    Name = std::move(name);
    itemStandby = nullptr;
}

void SceneNowItemData::RecoverToggle() {
    _Toggle->SetIsOn(false);
    SetHighlightShown(true);
}

void SceneNowItemData::OnToggle(bool ison) {
    if (!ison) return;
    VibrateController::Instance().TriggerDefault();
    if (itemStandby != nullptr && &itemStandby->Object() != VellSceneManager::Instance().snatchUpTam) {
        SetHighlightShown(false);
    }
}

// The toggle shows its check object while on; the highlight is that object's picture.
void SceneNowItemData::SetHighlightShown(bool shown) {
    _Toggle->graphic->GetComponent<platform::Image>()->SetEnabled(shown);
}
