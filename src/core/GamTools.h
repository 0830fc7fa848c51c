#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ItemEnum.h"
#include "core/LevelSceneData.h"
#include "core/ObjBaseData.h"
#include "core/PDItemData.h"
#include "core/SceneData.h"
#include "platform/save/KeyValueStore.h"

namespace platform {
class SceneObject;
}  // namespace platform

class SceneNowItemData;

// The game's static tools: the player's progress in the store, the name index over the
// catalogue and its lookups, the two lists of board cells, and scene searches. Nothing is
// cached: every read asks the store.
class GamTools {
public:
    static constexpr std::string_view NowLevelKey = "NowLevel";
    static constexpr std::string_view CoinKey = "Coin";
    static constexpr std::string_view ShopPersonIndexKey = "ShopPersonIndex";
    static constexpr std::string_view ShopDinosaurIndexKey = "ShopDinosaurIndex";
    static constexpr std::string_view FirstTimeKey = "FirstTime";
    static constexpr std::string_view GuideKey = "Guide";
    static constexpr std::string_view GuidePlanKey = "GuidePlan";
    static constexpr std::string_view IsOnceOpenGameKey = "IsOnceOpenGame";
    // The base payout of the last battle while its wheel is still open; 0 once paid.
    static constexpr std::string_view TurntableOwedCoinKey = "TurntableOwedCoin";
    // The battle's pace the player chose: 1, or 2 for twice as fast.
    static constexpr std::string_view BattleSpeedKey = "BattleSpeed";
    static std::string PlayerItemDataEnumKey(int index);
    static std::string PlayerItemDataNameKey(int index);
    static std::string UnlockKey(std::string_view name);

    // Cells on each side of the board.
    static constexpr int CellCount = 15;
    // Where the first game's only unit stands.
    static constexpr int FirstDinosaurCell = 12;
    // The coins as screens show them, at most this many.
    static constexpr int TextCoinCap = 99999;

    // Run in order after every change of the coins or of a price index.
    static inline std::vector<std::function<void()>> updataCoin;
    // Runs updataCoin, also when a failed save left the coins as the screens did not expect.
    static void NotifyCoinChanged();
    // Attack intervals are 1 / AttackSpeed seconds.
    static constexpr float AttackSpeed = 1.0f;
    // The 15 player cells and the 15 computer cells, in index order; made by
    // SceneNowItemDataInit.
    static std::vector<std::unique_ptr<SceneNowItemData>> sceneNowItemDatas;
    static std::vector<std::unique_ptr<SceneNowItemData>> sceneAIItemDatas;
    // Unit name to its record inside the bound catalogue; valid after BuildNameIndex.
    static inline std::map<std::string, ObjBaseData*, std::less<>> keyValueData;

    // The store every progress operation reads and writes; none unbinds it.
    static void BindStore(platform::KeyValueStore* store);
    // The data the lookups and prices read. Clears the name index, which pointed into the
    // previous catalogue.
    static void BindData(PDItemData* catalogue, const LevelSceneData* layouts, const SceneData* economy);
    static platform::KeyValueStore& Store();
    // What the tools are bound to, name index included: a host that binds its own for a while
    // (the simulator) takes this first and puts it back when it is done.
    struct Binding {
        platform::KeyValueStore* store = nullptr;
        PDItemData* catalogue = nullptr;
        const LevelSceneData* layouts = nullptr;
        const SceneData* economy = nullptr;
        std::map<std::string, ObjBaseData*, std::less<>> nameIndex;
    };
    static Binding CurrentBinding();
    static void Restore(Binding binding);

    // Numbers each unit's Level by its place in its list and indexes both lists by name.
    static void BuildNameIndex();
    // The kind of a unit name; Null, with a log line, for a name no record bears.
    static ItemEnum GetObjEnum(std::string_view name);
    // The unit two `Name` units merge into; none for the top level or an unknown name.
    static std::optional<std::string> GetUpGradeObjName(std::string_view Name);
    // The computer's layout of the 0-based layout index `level`: computer cell to unit name.
    static std::map<int, std::string> GetAISceneItemData(int level);

    // The current level, within 1 and the number of levels whatever is stored.
    static int Level();
    static void SetLevel(int level);
    static int Coin();
    // Stores the coins and notifies updataCoin.
    static void SetCoinValue(int coins);
    static int GetTextCoin();
    // Adds `v` unless the coins would fall below zero or past the 32-bit range.
    static bool SetCoin(int v);
    // A sum of coins held within the 32-bit range: huge catalogue or level values stop there.
    static int32_t CoinSum(int64_t coins);
    // A battle's base payout at the current level: its coin reward if won, plus the earnings.
    static int32_t BattlePayout(bool isWin, int32_t earned);
    // What the wheel of the last battle still owes; 0 when nothing is owed.
    static int TurntableOwedCoin();
    static void SetTurntableOwedCoin(int coins);
    // Pays `coins`, stopping at the coin limit, and clears what the wheel owes, in one commit.
    static void PayTurntableCoin(int32_t coins);
    // The current price of a soldier; Add advances its price index by `n`, stopping at the
    // 32-bit limit, and notifies.
    static int ShopPersonCoin();
    static void AddShopPersonCoin(int n);
    static int ShopDinosaurCoin();
    static void AddShopDinosaurCoin(int n);
    // What a unit of `kind` at list position `level` (0 for the first) sells for: half of what
    // its 2^level first-level units would cost at the kind's price today, stopping at the coin
    // limit; 0 for no kind.
    static int32_t SellCoin(ItemEnum kind, int level);

    // The saved battle pace, 1 or 2; a missing key, a text or any other number reads as 1.
    static int BattleSpeed();
    static void SetBattleSpeed(int speed);

    // Saves player cell `index`; an empty name is saved as no value. A cell already saved so
    // is not written again.
    static void SetPlayerItemData(int index, ItemEnum kind, std::optional<std::string> name);
    // Reads player cell `index`; a cell that cannot hold a catalogue unit reads as empty.
    static std::pair<ItemEnum, std::optional<std::string>> GetPlayerItemData(int index);

    // The first game's start unit, the name index and new cell lists read from the save.
    static void SceneNowItemDataInit();
    // The empty player cell with the lowest index, or none when all hold units.
    static SceneNowItemData* GetNullSceneNowItemData();
    // Every player cell's marker off and its highlight shown.
    static void RecoverItemToggles();
    // The action player cell `_index` runs whenever a unit is put on it; none clears it.
    static void SetSceneNowItemDataEvemt(int _index, std::function<void()> action);

    // The first descendant of `base`, depth first in child order, with that name or tag.
    static platform::SceneObject* FindChild(platform::SceneObject& base, std::string_view name);
    static platform::SceneObject* FindChildTag(platform::SceneObject& base, std::string_view Tag);

private:
    static const PDItemData& Catalogue();
    static const SceneData& Economy();
    static int PriceAt(std::string_view indexKey);
    static void AdvancePriceIndex(std::string_view indexKey, int n);
    static bool CatalogueHolds(ItemEnum kind, std::string_view name);

    static inline platform::KeyValueStore* store_ = nullptr;
    static inline PDItemData* catalogue_ = nullptr;
    static inline const LevelSceneData* layouts_ = nullptr;
    static inline const SceneData* economy_ = nullptr;
};
