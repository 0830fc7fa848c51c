#pragma once
#include <glm/vec3.hpp>

#include <functional>
#include <string>
#include <vector>

#include "board/ItemOrder.h"
#include "core/ItemEnum.h"
#include "core/SingleMono.h"
#include "platform/save/KeyValueStore.h"

class ItemStandby;
class SceneNowItemData;
class SellUI;

namespace platform {
class Camera;
class RectTransform;
class SceneObject;
}  // namespace platform

// Owns the board panel, sets the board up, runs the board's side of a drag and places
// bought units.
class VellSceneManager : public VellEngine::SingleMono<VellSceneManager> {
public:
    bool isWin = false;
    // While set, presses and releases on units are ignored.
    bool isRay = false;
    // The unit being dragged, or none.
    platform::SceneObject* snatchUpTam = nullptr;
    // Runs after every merge.
    std::function<void()> CoalesceEvemt;
    platform::Camera* MainCamera = nullptr;
    // The holder of the tutorial's fingers.
    platform::SceneObject* Fanger = nullptr;
    int sceneToggleEum = 15;
    std::vector<ItemStandby*> playerItemStandbys;
    // The computer's units of the current level, in cell order.
    std::vector<ItemStandby*> aiItemStandbys;
    // The living combatants of each side in the current battle.
    std::vector<ItemStandby*> ComPlayer;
    std::vector<ItemStandby*> ComAI;
    bool isCombat = false;
    std::vector<ItemStandby*> Dies;
    int coinEARN = 0;
    int CoinEARN() const { return coinEARN; }
    void SetCoinEARN(int coins) { coinEARN = coins; }

    // Sets the board up for the first time: pools, cells, panel, units. Throws DataError
    // for a panel template that lacks what the board needs.
    void Init();
    // Sets the board up again for the next battle.
    void OnStart();
    // Sets a kept board up for another battle as Init sets up a new one, for the simulator,
    // on an engine started over (Engine::Restart): the last battle ends, every unit and
    // projectile goes back to its pool as a spare and every label to its own, the player cells take the saved army
    // again and the units are placed (each computer cell is set by the level's layout).
    void Rearm();
    void LoadSceneData();
    // Loads the panel and binds the cells to their toggles.
    void PanlInit();
    // Puts the saved army and the level's computer units on their cells.
    void LoadStartObj();
    // Puts the unit object `obj` on a cell and shows it.
    void SetNewOBj(SceneNowItemData& sceneNowItem, platform::SceneObject& obj, bool isplayer);
    // Shows or hides finger `idx` (from 1) and returns its rectangle "F"; none, logged, for a
    // finger the panel does not have.
    platform::RectTransform* SetFanger(int idx, bool isopen);
    platform::SceneObject* Panl() const { return panl; }

    // Starts holding `tran`; the interface ignores the pointer until the drop. Where a sale is
    // offered the sell zone opens.
    void SnatchUp(platform::SceneObject& tran);
    // The held unit follows the pointer over the board and lights the nearest player cell.
    void PlayerMove();
    // The board point under a screen point, or the origin when the ray hits nothing.
    glm::vec3 CameraRayCast(glm::vec3 screenPoint);
    // The player cell nearest to the held unit, or to `tra`; ties go to the lower index.
    SceneNowItemData* GetMinDisToggle();
    SceneNowItemData* GetMinDisToggle(const platform::SceneObject& tra);
    // Ends holding and resolves the drop; the sell zone closes.
    ItemOrder LayDown();
    // Decides the outcome of the drop and carries a merge out: a release over the open sell
    // zone sells, whatever cell is nearest.
    ItemOrder GetOrder();

    // Places a new unit on the first empty player cell; false when every cell is taken.
    bool ShopOBj(ItemEnum itemEnum, const std::string& objname);
    // Whether a player cell is empty.
    bool IsShop() const;
    // Places a new unit on player cell `indxo` (the tutorial's cells); a unit standing there
    // goes back to its pool.
    void GuideShopObj(int indxo, ItemEnum itemEnum, const std::string& objname);

    // A save failed and the store rolled it back (VellSceneManager_save.cpp): every player
    // cell the save does not hold so is laid out again from it, coins, prices and the units
    // reached show as saved, and the first failure of a run tells the player that the game
    // cannot save.
    void ShowSavedProgress(const platform::KeyValueStore::WriteFailure& failure);

    // The battle (VellSceneManager_combat.cpp): every unit of both sides enters its combatant.
    void AiPlayerCombat();
    // Copies the two living lists and starts target allotment.
    void CombatStart();
    // The start sequence without the screen: AiPlayerCombat, CombatStart, isWin and coinEARN reset.
    void Show();
    // Gives every waiting unit the nearest enemy.
    void AllotAim();
    // A unit died; the death that empties a side decides the battle.
    void RemDieItem(ItemStandby& item);
    // Two seconds after the deciding death: the wheel opens, and what it owes is saved in one
    // commit with the level a win raises.
    void EndShow();
    // Every unit of the battle is ended and handed back to its pool.
    void ComEnd();

    bool StepsEveryFrame() const override { return true; }
    void Update() override;

private:
    void BindCells(platform::SceneObject& grid, const char* gridPath, bool isplayer);
    // Every unit of the last battle rests in its pool, the dead ones without their wait.
    void RestAll();
    // The battle's own state as a new board has it.
    void ClearBattle();
    void PlaceComputerUnits();
    void ShowSavedArmy();
    void ShowSavedScreens();
    // The sell zone while it shows, else none.
    SellUI* OpenSellZone() const;

    bool isSnatchUp = false;
    platform::SceneObject* panl = nullptr;
    platform::SceneObject* GRID = nullptr;
    platform::SceneObject* GRIDAI = nullptr;
};
