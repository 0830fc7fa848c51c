#include "board/VellSceneManager.h"

#include "board/ItemStandby.h"
#include "board/ObjectPool.h"
#include "board/SceneNowItemData.h"
#include "core/GamTools.h"
#include "ui/GlobalCanvas.h"
#include "ui/GuideUI.h"
#include "ui/ItemShowUI.h"
#include "ui/SaveNoticeUI.h"
#include "ui/UnlockUI.h"

// Before the panel is up no board or screen shows progress yet: they read the save as they
// come up. The notice comes last: the screens before it free the board as they close.
void VellSceneManager::ShowSavedProgress(const platform::KeyValueStore::WriteFailure& failure) {
    if (panl != nullptr) {
        ShowSavedArmy();
        ShowSavedScreens();
    }
    GamTools::NotifyCoinChanged();
    if (!failure.startsRun) return;
    if (auto* notices = GlobalCanvas::Instance().FindUI<SaveNoticeUI>("SaveNoticeUI", UILayer::Top)) {
        notices->Post(SaveNoticeUI::Worded("notice.cannot_save", failure.reason));
    }
}

void VellSceneManager::ShowSavedScreens() {
    GlobalCanvas& screens = GlobalCanvas::Instance();
    if (auto* collection = screens.FindUI<ItemShowUI>("ItemShowUI", UILayer::Middle)) collection->ShowSavedUnlocks();
    // Asking for a screen makes it: only those showing are asked.
    if (screens.IsOpen("UnlockUI")) screens.FindUI<UnlockUI>("UnlockUI", UILayer::Top)->TakeBackUnsaved();
    // The tutorial's last merge hands over to the main screen before its save is committed.
    const bool tutorialUnsaved = screens.IsOpen("GamUI") && GamTools::Store().GetInt(GamTools::GuideKey, 1) == 1;
    if (tutorialUnsaved) screens.CloceUI("GamUI");
    if (tutorialUnsaved || screens.IsOpen("GuideUI"))
        screens.FindUI<GuideUI>("GuideUI", UILayer::Middle)->ShowSavedStep();
}

// Only the cells the failed save changed differ from it; the others, and every unit in a
// battle or back in its pool, are left alone.
void VellSceneManager::ShowSavedArmy() {
    for (const auto& cell : GamTools::sceneNowItemDatas) {
        auto [kind, name] = GamTools::GetPlayerItemData(cell->Index);
        if (kind == cell->itemEnum && name == cell->Name) continue;
        if (::ItemStandby* shown = cell->ItemStandby()) shown->Recycle();
        if (kind == ItemEnum::Null) {
            cell->SetData(nullptr);
        } else {
            SetNewOBj(*cell, ObjectPool::GetObj(kind, *name), true);
        }
    }
}
