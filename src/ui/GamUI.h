#pragma once
#include <optional>
#include <string>

#include "ui/UIBase.h"

namespace platform {
class Button;
class CanvasGroup;
class Image;
class SceneObject;
class Text;
}  // namespace platform

// The main screen between battles: coins and level, the two buy buttons with their prices,
// and the buttons for the collection, the settings and the battle. While the board is full
// both buy buttons say so, and the first press on them in a launch says how to make room.
class GamUI : public UIBase {
public:
    static constexpr const char* kTypeName = "GamUI";

    platform::Button* playBut = nullptr;
    platform::Button* ShowUIBut = nullptr;
    platform::Button* InstallBut = nullptr;
    platform::Text* coinText = nullptr;
    platform::Text* levelText = nullptr;
    platform::SceneObject* ShopButs = nullptr;
    platform::Button* shopPersonBut = nullptr;
    platform::Button* shopDinosaurBut = nullptr;

    // Binds the buttons and follows every change of coins and prices from now on. Throws
    // DataError when the template lacks one of the screen's objects.
    void Init() override;
    // Shows the level and the screen, or the tutorial while it is unfinished.
    void Open() override;
    // Hides the screen, input off.
    void Close() override;

    // The buy buttons take presses exactly while the player's grid has a free cell; their
    // faces are refreshed.
    void SetBusInteractable();
    // The coins as shown, at most 99999.
    void SetCoinText();
    // Each buy button shows its paying face and price, or its ad face without price; on a
    // full board either face says "full" instead of a price.
    void UpdateShopBut();
    // Finds and binds the buy buttons, refreshes them and follows every change of coins.
    void ShopButsInit();

    // Hides the screen and opens the battle screen.
    void OnPlayBut();
    // Input off while the collection or the settings cover the screen, which stays visible.
    void OnShowUIBut();
    void OnInstallBut();
    // Pays the kind's price, advances it and places the unit; too few coins buy nothing.
    void OnShopPersonBut();
    void OnShopDinosaurBut();
    // Place the lowest-level unit of the kind on the first free cell.
    void AdsPerson();
    void AdsDinosaur();
    // Input off; the screen stays visible.
    void BaseClose();
    // A press on the buy buttons of a full board: the first one in a launch shows the hint to
    // merge, which fades by itself.
    void OnFullBoardPress();
    // The chance of winning the current level with the board's army, in percent; none hides
    // the figure while a new one is worked out.
    void ShowWinChance(std::optional<int> percent);

private:
    static void ShowShopFace(platform::Image& face, platform::Text& priceLabel, int price, bool boardFull,
                             const std::string& payFace, const std::string& adFace);

    // Each buy button's picture, and its price label on its child 0.
    platform::Image* personFace = nullptr;
    platform::Image* dinosaurFace = nullptr;
    platform::Text* personPrice = nullptr;
    platform::Text* dinosaurPrice = nullptr;
    // Over both buy buttons, taking their presses only while the board is full.
    platform::SceneObject* fullBoardCover = nullptr;
    platform::CanvasGroup* fullHint = nullptr;
    bool fullHintShown = false;
    platform::Text* winChanceText = nullptr;
};
