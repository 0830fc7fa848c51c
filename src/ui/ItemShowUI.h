#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/ShopItemUI.h"
#include "ui/UIBase.h"

namespace platform {
class Button;
class RectTransform;
class ScrollRect;
class SceneObject;
class Text;
class Toggle;
}  // namespace platform

// The collection: every unit of the catalogue in a soldier tab and a dinosaur tab, masked
// until reached. It also keeps the unit-reached flags and announces each newly reached unit.
class ItemShowUI : public UIBase {
public:
    static constexpr const char* kTypeName = "ItemShowUI";

    platform::Button* CloseBut = nullptr;
    platform::Toggle* PersonTG = nullptr;
    platform::Toggle* DinosaurTG = nullptr;
    platform::SceneObject* Title = nullptr;
    platform::Text* PText = nullptr;
    platform::ScrollRect* PersonSV = nullptr;
    platform::Text* DText = nullptr;
    platform::ScrollRect* DinosaurSV = nullptr;
    std::map<std::string, ShopItemUI, std::less<>> PersonKeyValue;
    std::map<std::string, ShopItemUI, std::less<>> DinosaurKeyValue;

    // Binds the controls, builds the tiles and selects the soldier tab. Throws DataError when
    // the template lacks a control or a tile.
    void Init() override;
    // Locks the board and shows the screen.
    void Open() override;
    // Unlocks the board, hides the screen and brings the main screen back.
    void Close() override;

    // The player has obtained the unit `Name`: its tile loses its mask, and the first time
    // the unit is announced. A name in neither list is ignored.
    void UnlockItem(const std::string& Name);
    // Every tile masked or not as the save holds it, after a save that failed.
    void ShowSavedUnlocks();
    // One tile per catalogue record, tile i of a list for record i of its kind.
    void ShopItemUIInit();
    void OnCloseBut();
    void OnPersonTG(bool ison);
    void OnDinosaurTG(bool ison);

private:
    void ShowTab(bool ison, platform::Text& caption, platform::ScrollRect& list, platform::Toggle& tab);
    // The canvas x of the tab's pivot, expressed as the marker's anchored x.
    float TitleXUnder(const platform::Toggle& tab) const;
    template <typename Record>
    void BuildTiles(std::vector<Record>& records, platform::ScrollRect& list, std::string_view listName,
                    std::map<std::string, ShopItemUI, std::less<>>& tiles);
};
