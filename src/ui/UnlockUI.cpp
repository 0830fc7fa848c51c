/*
 * Announces one unit at a time on a screen that Show fills and then opens. Opening sets the scene
 * manager's isRay and closing clears it, so the two must stay paired. The unit last shown is
 * remembered, which lets TakeBackUnsaved compare it with the store later.
 */
#include "ui/UnlockUI.h"

#include <string>

#include "audio/AudioManager.h"
#include "board/VellSceneManager.h"
#include "core/GamTools.h"
#include "core/ObjBaseData.h"
#include "core/VellGameManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void UnlockUI::Init() {
    UIBase::Init();
    CloseBut = &RequiredOn<platform::Button>("CloseBut");
    CloseBut->AddListener([this] { OnCloseBut(); });
    D = &RequiredChild("BG/D");
    P = &RequiredChild("BG/P");
    D->SetActive(false);
    P->SetActive(false);
    Item = &RequiredOn<platform::Image>("Item");
    Name = &RequiredOn<platform::Text>("Name");
    vText = &RequiredOn<platform::Text>("Text");
    Fill = &RequiredOn<platform::Image>("Value/Fill");
}

void UnlockUI::Open() {
    VellSceneManager::Instance().isRay = true;
    Object().SetActive(true);
    UIBase::Open();
}

void UnlockUI::Close() {
    VellSceneManager::Instance().isRay = false;
    Object().SetActive(false);
    UIBase::Close();
}

void UnlockUI::Show(const ObjBaseData& objBase) {
    AudioManager::Instance().Play("解锁新角色");
    const ItemEnum kind = GamTools::GetObjEnum(objBase.Name);
    // For these two kinds exactly one frame ends up visible, whatever the previous unit left on.
    if (kind == ItemEnum::Dinosaur || kind == ItemEnum::Person) {
        D->SetActive(kind == ItemEnum::Dinosaur);
        P->SetActive(kind == ItemEnum::Person);
    }
    Item->sprite = "ItemImage/" + objBase.Name;
    // A unit's name is its own in every language; the words around the level are the table's.
    Name->text = objBase.Name;
    const int shownLevel = objBase.Level + 1;
    vText->text = VellGameManager::Instance().Strings.Format("unlock.level", shownLevel);
    Fill->fillAmount = static_cast<float>(shownLevel) / 11.0f;
    // Only the address is kept, so the record must outlive this screen's use of it.
    shown = &objBase;
    Open();
}

void UnlockUI::TakeBackUnsaved() {
    // `shown` is null until the first Show and is not reset by Close, so a later call may test a
    // unit whose screen has already closed.
    if (shown != nullptr && GamTools::Store().GetInt(GamTools::UnlockKey(shown->Name), 0) != 1) Close();
}

void UnlockUI::OnCloseBut() { Close(); }
