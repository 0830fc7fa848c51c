/*
 * Fills one tile from a unit's record and keeps its mask in step with the stored unlock flag. The
 * constructor looks up the parts once and keeps only the mask, the name and a pointer to the
 * record. Unlock and ShowSaved work from those three, and the store is read afresh on each call,
 * so the tile holds no flag of its own.
 */
#include "ui/ShopItemUI.h"

#include <string_view>

#include "core/GamTools.h"
#include "core/ObjBaseData.h"
#include "core/VellGameManager.h"
#include "platform/data/JsonReader.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/GlobalCanvas.h"
#include "ui/UnlockUI.h"

namespace {

constexpr std::string_view kTemplatePath = "Prefabs/UI/ItemShowUI";

platform::SceneObject& TilePart(platform::SceneObject& tam, std::string_view part) {
    if (platform::SceneObject* found = tam.Find(part)) return *found;
    throw platform::DataError(kTemplatePath, tam.Name() + "/" + std::string(part), "no such object");
}

template <typename T>
T& TilePartWith(platform::SceneObject& tam, std::string_view part) {
    if (T* found = TilePart(tam, part).GetComponent<T>()) return *found;
    throw platform::DataError(kTemplatePath, tam.Name() + "/" + std::string(part) + ".components",
                              "no " + std::string(T::kTypeName));
}

bool IsReached(const std::string& name) { return GamTools::Store().GetInt(GamTools::UnlockKey(name), 0) == 1; }

}  // namespace

ShopItemUI::ShopItemUI(ObjBaseData& objBase, platform::SceneObject& tam) : Name(objBase.Name), objBaseData(&objBase) {
    Mask = &TilePart(tam, "Mask");
    const int shownLevel = objBase.Level + 1;
    // A unit's name is its own in every language; the words around the level are the table's.
    TilePartWith<platform::Text>(tam, "NameText").text = Name;
    TilePartWith<platform::Text>(tam, "LevelText").text =
        VellGameManager::Instance().Strings.Format("collection.level", shownLevel);
    TilePartWith<platform::Image>(tam, "ItemImage").sprite = "ItemImage/" + Name;
    // The bar is full at a shown level of 11: a record with Level 4 is shown as 5 and fills 5/11,
    // about 0.45.
    TilePartWith<platform::Image>(tam, "AtkValue").fillAmount = static_cast<float>(shownLevel) / 11.0f;
    if (IsReached(Name)) Mask->SetActive(false);
}

void ShopItemUI::Unlock() {
    Mask->SetActive(false);
    // The flag is written before the announcement, so a repeated call ends here and announces
    // nothing.
    if (IsReached(Name)) return;
    GamTools::Store().SetInt(GamTools::UnlockKey(Name), 1);
    if (auto* announce = GlobalCanvas::Instance().FindUI<UnlockUI>("UnlockUI", UILayer::Top))
        announce->Show(*objBaseData);
}

// Unlike the constructor, this sets the mask both ways, so it can undo an Unlock whose flag is
// gone.
void ShopItemUI::ShowSaved() { Mask->SetActive(!IsReached(Name)); }
