/*
 * Reads and writes the saved progress and answers questions about units, levels and prices from
 * the bound tables. BindStore and BindData must come first, since Store, Catalogue and Economy
 * report a failure when nothing is bound. BuildNameIndex then fills the index that GetObjEnum and
 * the upgrade lookup need; SceneNowItemDataInit calls it before it makes the board's cells. Coins,
 * level and prices are read from the store on each call and not cached here. Changes to coins or
 * prices end in NotifyCoinChanged, so that listeners can read the new values.
 */
#include "core/GamTools.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <limits>

#include "board/SceneNowItemData.h"
#include "core/GameData.h"
#include "platform/base/Log.h"
#include "platform/base/SetUp.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace {

constexpr const char* kDataSetUpBy = "the game manager binds the catalogue and tables with BindData";

template <typename Unit>
bool HoldsAt(const std::vector<Unit>& units, size_t index, std::string_view name) {
    return index < units.size() && units[index].Name == name;
}

template <typename Unit>
bool HoldsName(const std::vector<Unit>& units, std::string_view name) {
    return std::any_of(units.begin(), units.end(), [name](const Unit& unit) { return unit.Name == name; });
}

template <typename Unit>
std::optional<std::string> NextName(const std::vector<Unit>& units, std::string_view name) {
    // The last unit is left out because it has no next level: of A, B and C, A gives B and C gives
    // none. Written as i + 1 < size, the test also holds for an empty list, where size() - 1 would
    // wrap around.
    for (size_t i = 0; i + 1 < units.size(); ++i) {
        if (units[i].Name == name) {
            return units[i + 1].Name;
        }
    }
    return std::nullopt;
}

template <typename Unit>
void IndexList(std::vector<Unit>& units, std::string_view listName,
               std::map<std::string, ObjBaseData*, std::less<>>& index) {
    // Level is set to the list position, which GetObjEnum later uses to find the unit again. The
    // index keeps pointers into this vector, so the list must not grow or be reordered while the
    // index is in use.
    for (size_t i = 0; i < units.size(); ++i) {
        units[i].Level = static_cast<int32_t>(i);
        // emplace refuses a name that is already there. Both lists fill the same index, so a name
        // shared by a person and a dinosaur is caught as well as one repeated within a list.
        if (!index.emplace(units[i].Name, &units[i]).second) {
            const std::string field = std::string(listName) + "[" + std::to_string(i) + "].Name";
            throw platform::DataError(GameData::PDItemDataPath, field, "'" + units[i].Name + "' names two units");
        }
    }
}

// The layout's unit for a placement, or none for a Null placement or one past its list.
const ObjBaseData* PlacedUnit(const Leveldata& placement, const PDItemData& catalogue) {
    ItemEnum kind = ItemEnum::Null;
    ParseItemEnum(placement.ObjEnum, kind);
    // ObjIndex counts from 1, so 1 is the first unit of the list. Zero or a negative number wraps
    // to a huge place and fails the range checks below, just like a number past the end.
    const size_t place = static_cast<size_t>(placement.ObjIndex) - 1;
    if (kind == ItemEnum::Person && place < catalogue.Person.size()) {
        return &catalogue.Person[place];
    }
    if (kind == ItemEnum::Dinosaur && place < catalogue.Dinosaur.size()) {
        return &catalogue.Dinosaur[place];
    }
    return nullptr;
}

template <typename Matches>
platform::SceneObject* FindDepthFirst(const platform::SceneObject& base, const Matches& matches) {
    // A child is tested before its own children, and its whole branch before the next sibling. The
    // base object itself is not tested.
    for (const auto& child : base.Children()) {
        if (matches(*child)) {
            return child.get();
        }
        if (platform::SceneObject* found = FindDepthFirst(*child, matches)) {
            return found;
        }
    }
    return nullptr;
}

template <typename Matches>
platform::SceneObject* FindBelow(platform::SceneObject& base, std::string_view how, std::string_view wanted,
                                 const Matches& matches) {
    platform::SceneObject* found = FindDepthFirst(base, matches);
    if (!found) {
        platform::Log::Warning("GamTools: no child {} '{}' below '{}'", how, wanted, base.Name());
    }
    return found;
}

std::pair<ItemEnum, std::optional<std::string>> EmptyCell() { return {ItemEnum::Null, std::nullopt}; }

// Values outside the 32-bit range stop at its ends: 3000000000 becomes 2147483647 and does not
// wrap to a negative amount.
int32_t Saturated(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

std::vector<std::unique_ptr<SceneNowItemData>> GamTools::sceneNowItemDatas;
std::vector<std::unique_ptr<SceneNowItemData>> GamTools::sceneAIItemDatas;

std::string GamTools::PlayerItemDataEnumKey(int index) { return "PlayerItemDataEnum" + std::to_string(index); }

std::string GamTools::PlayerItemDataNameKey(int index) { return "PlayerItemDataName" + std::to_string(index); }

std::string GamTools::UnlockKey(std::string_view name) { return "Unlock" + std::string(name); }

void GamTools::BindStore(platform::KeyValueStore* store) { store_ = store; }

void GamTools::BindData(PDItemData* catalogue, const LevelSceneData* layouts, const SceneData* economy) {
    catalogue_ = catalogue;
    layouts_ = layouts;
    economy_ = economy;
    // The index points into the catalogue being replaced, so it is emptied here. Until
    // BuildNameIndex runs again, GetObjEnum finds no name.
    keyValueData.clear();
}

GamTools::Binding GamTools::CurrentBinding() { return {store_, catalogue_, layouts_, economy_, keyValueData}; }

void GamTools::Restore(Binding binding) {
    BindStore(binding.store);
    BindData(binding.catalogue, binding.layouts, binding.economy);
    // BindData empties the index, so the kept one can only be put back after it. Its pointers lead
    // into the catalogue of the same binding, which must still exist.
    keyValueData = std::move(binding.nameIndex);
}

platform::KeyValueStore& GamTools::Store() {
    if (store_ == nullptr) platform::FailNotSetUp("GamTools::Store", "GameSession binds the save with BindStore");
    return *store_;
}

const PDItemData& GamTools::Catalogue() {
    if (catalogue_ == nullptr) platform::FailNotSetUp("GamTools::Catalogue", kDataSetUpBy);
    return *catalogue_;
}

const SceneData& GamTools::Economy() {
    if (economy_ == nullptr) platform::FailNotSetUp("GamTools::Economy", kDataSetUpBy);
    return *economy_;
}

void GamTools::BuildNameIndex() {
    if (catalogue_ == nullptr) platform::FailNotSetUp("GamTools::BuildNameIndex", kDataSetUpBy);
    keyValueData.clear();
    IndexList(catalogue_->Person, "Person", keyValueData);
    IndexList(catalogue_->Dinosaur, "Dinosaur", keyValueData);
}

ItemEnum GamTools::GetObjEnum(std::string_view name) {
    const auto entry = keyValueData.find(name);
    if (entry != keyValueData.end()) {
        const auto level = static_cast<size_t>(entry->second->Level);
        // The index entry does not tell the kind, so the unit's position is tried in each list. A
        // dinosaur at position 2 fails against Person[2], whose name differs, and then matches
        // Dinosaur[2].
        if (HoldsAt(Catalogue().Person, level, name)) {
            return ItemEnum::Person;
        }
        if (HoldsAt(Catalogue().Dinosaur, level, name)) {
            return ItemEnum::Dinosaur;
        }
    }
    platform::Log::Warning("!!!!没有这个名字的OBJ！！！！");
    return ItemEnum::Null;
}

std::optional<std::string> GamTools::GetUpGradeObjName(std::string_view Name) {
    switch (GetObjEnum(Name)) {
        case ItemEnum::Person: return NextName(Catalogue().Person, Name);
        case ItemEnum::Dinosaur: return NextName(Catalogue().Dinosaur, Name);
        case ItemEnum::Null: break;
    }
    return std::nullopt;
}

std::map<int, std::string> GamTools::GetAISceneItemData(int level) {
    if (layouts_ == nullptr) platform::FailNotSetUp("GamTools::GetAISceneItemData", kDataSetUpBy);
    std::map<int, std::string> layout;
    // The level counts from 0 here, unlike Level(). One outside the table gives an empty layout,
    // with which PlaceComputerUnits clears every computer cell.
    if (level < 0 || static_cast<size_t>(level) >= layouts_->LevelSceneDataInfo.size()) {
        platform::Log::Error("GamTools: no computer layout for level index {}", level);
        return layout;
    }
    for (const Leveldata& placement : layouts_->LevelSceneDataInfo[static_cast<size_t>(level)]) {
        if (const ObjBaseData* unit = PlacedUnit(placement, Catalogue())) {
            // PosIndex counts from 1 and cells from 0, so position 1 fills cell 0. When two
            // placements name the same position, emplace keeps the first.
            layout.emplace(placement.PosIndex - 1, unit->Name);
        }
    }
    return layout;
}

int GamTools::Level() {
    const int levels = static_cast<int>(Economy().LevelCoinDatainfo.size());
    // The saved number is bounded only for reading and stays in the store as it is. With 30 levels
    // in the table, a saved 31 reads as 30, and a saved 0 reads as 1.
    return std::max(1, std::min(Store().GetInt(NowLevelKey, 1), levels));
}

void GamTools::SetLevel(int level) { Store().SetInt(NowLevelKey, level); }

int GamTools::Coin() { return Store().GetInt(CoinKey, 0); }

void GamTools::SetCoinValue(int coins) {
    Store().SetInt(CoinKey, coins);
    // Listeners run after the write, so a handler that calls Coin() gets the new amount.
    NotifyCoinChanged();
}

int GamTools::GetTextCoin() { return std::min(Coin(), TextCoinCap); }

bool GamTools::SetCoin(int v) {
    // The sum is made in 64 bits, so it cannot overflow before it is checked. Spending passes a
    // negative number: with 50 coins, -60 would leave -10, so the call returns false and nothing
    // is written or announced.
    const int64_t sum = int64_t{Coin()} + v;
    if (sum < 0 || sum > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    SetCoinValue(static_cast<int>(sum));
    return true;
}

int32_t GamTools::CoinSum(int64_t coins) { return Saturated(coins); }

// Level() stays within the table, so the index is always valid.
int32_t GamTools::BattlePayout(bool isWin, int32_t earned) {
    // The reward is that of the current Level(). A caller that raises the level after a win must
    // ask for the payout first to get the reward of the level just won. A lost battle pays only
    // what was earned in it.
    const int64_t reward = isWin ? Economy().LevelCoinDatainfo[static_cast<size_t>(Level() - 1)] : 0;
    return CoinSum(reward + earned);
}

int GamTools::TurntableOwedCoin() { return Store().GetInt(TurntableOwedCoinKey, 0); }

void GamTools::SetTurntableOwedCoin(int coins) { Store().SetInt(TurntableOwedCoinKey, coins); }

void GamTools::PayTurntableCoin(int32_t coins) {
    // One batch holds both writes, so the save cannot keep the coins as paid with the debt still
    // open, or the reverse. Coin listeners run inside SetCoinValue, while the debt has not yet
    // been cleared.
    const platform::KeyValueStore::Batch payout(Store());
    // Unlike SetCoin, which refuses a sum above the limit, this one stops at the limit, so a
    // payout to a nearly full purse still goes through.
    SetCoinValue(CoinSum(int64_t{Coin()} + coins));
    SetTurntableOwedCoin(0);
}

int GamTools::ShopPersonCoin() { return PriceAt(ShopPersonIndexKey); }

void GamTools::AddShopPersonCoin(int n) { AdvancePriceIndex(ShopPersonIndexKey, n); }

int GamTools::ShopDinosaurCoin() { return PriceAt(ShopDinosaurIndexKey); }

void GamTools::AddShopDinosaurCoin(int n) { AdvancePriceIndex(ShopDinosaurIndexKey, n); }

// Past the end of the list the last price repeats.
int GamTools::PriceAt(std::string_view indexKey) {
    const std::vector<int32_t>& prices = Economy().ShopPDCoinDatainfo;
    assert(!prices.empty() && "economy tables bound without a price");
    const int last = static_cast<int>(prices.size()) - 1;
    // With prices 10, 20 and 30, index 1 gives 20 and index 7 gives 30. A negative saved index
    // reads as the first price.
    return prices[static_cast<size_t>(std::clamp(Store().GetInt(indexKey, 0), 0, last))];
}

// An index at the limit stays there: the last price already repeats for ever.
void GamTools::AdvancePriceIndex(std::string_view indexKey, int n) {
    Store().SetInt(indexKey, Saturated(int64_t{Store().GetInt(indexKey, 0)} + n));
    // The coins are unchanged here, but listeners that show prices or compare them with the coins
    // have to look again.
    NotifyCoinChanged();
}

// A unit of list position `level` was merged from 2^level first-level units.
int32_t GamTools::SellCoin(ItemEnum kind, int level) {
    if (kind == ItemEnum::Null) return 0;
    const int64_t price = kind == ItemEnum::Person ? ShopPersonCoin() : ShopDinosaurCoin();
    // 2^32 first-level units are worth more than the coin limit at any price of one coin or more.
    const int units = std::clamp(level, 0, 32);
    // Half of what the merged units would cost at the price of the next purchase, rounded down. At
    // a price of 10, level 3 stands for 8 units, so (10 << 3) / 2 gives 40, and level 0 gives 5. A
    // 32-bit price shifted by at most 32 still fits in 64 bits, and CoinSum then caps the result.
    return CoinSum((price << units) / 2);
}

int GamTools::BattleSpeed() {
    const int speed = Store().GetInt(BattleSpeedKey, 1);
    // Any saved value other than 2 reads as 1, so callers have just two speeds to handle.
    // SetBattleSpeed applies the same rule when writing.
    return speed == 2 ? 2 : 1;
}

void GamTools::SetBattleSpeed(int speed) { Store().SetInt(BattleSpeedKey, speed == 2 ? 2 : 1); }

// Kind and name are one cell: a kill between the two writes must not leave half of each.
// Laying the board out again rewrites every cell as saved: SQLite writes nothing for an
// unchanged row, so even on a full disk that would pass as a save that worked and end the
// run of failures the player was told about.
void GamTools::SetPlayerItemData(int index, ItemEnum kind, std::optional<std::string> name) {
    // An empty name is turned into no name, so a cell without a unit has one form in the store and
    // in the comparison below.
    if (name && name->empty()) {
        name.reset();
    }
    const std::string kindName(ItemEnumName(kind));
    const std::string nameKey = PlayerItemDataNameKey(index);
    // HasKey is needed because a missing name key also reads as no name. Without it, a cell whose
    // name was never written could pass for one already saved as empty.
    if (Store().GetString(PlayerItemDataEnumKey(index), std::nullopt) == kindName && Store().HasKey(nameKey) &&
        Store().GetString(nameKey, std::nullopt) == name) {
        return;
    }
    const platform::KeyValueStore::Batch cell(Store());
    Store().SetString(PlayerItemDataEnumKey(index), kindName);
    Store().SetString(nameKey, std::move(name));
}

// The result is either a kind with a name or Null without one, never half of a cell. Callers check
// only the kind and then use the name.
std::pair<ItemEnum, std::optional<std::string>> GamTools::GetPlayerItemData(int index) {
    // A cell that was never saved falls back to the name of Null and reads as empty without a
    // warning. The warning below is for a kind that is present but cannot be read.
    const std::optional<std::string> kindText =
        Store().GetString(PlayerItemDataEnumKey(index), std::string(ItemEnumName(ItemEnum::Null)));
    ItemEnum kind = ItemEnum::Null;
    if (!kindText || !ParseItemEnum(*kindText, kind)) {
        platform::Log::Warning("GamTools: saved cell {} has kind '{}', which is no kind name; the cell reads as empty",
                               index, kindText.value_or(""));
        return EmptyCell();
    }
    if (kind == ItemEnum::Null) {
        return EmptyCell();
    }
    std::optional<std::string> name = Store().GetString(PlayerItemDataNameKey(index), std::nullopt);
    // The name must be in the list of its own kind, so a person's name saved under Dinosaur also
    // reads as empty. Without this check such a name would reach the object pool, where loading a
    // unit without a catalogue record throws. The saved entry itself is left alone.
    if (!name || !CatalogueHolds(kind, *name)) {
        platform::Log::Warning(
            "GamTools: saved cell {} holds '{}', which is no {} of the catalogue; "
            "the cell reads as empty",
            index, name.value_or(""), ItemEnumName(kind));
        return EmptyCell();
    }
    return {kind, std::move(name)};
}

bool GamTools::CatalogueHolds(ItemEnum kind, std::string_view name) {
    // Every kind other than Person is looked up among the dinosaurs, so Null has to be dealt with
    // before the call.
    return kind == ItemEnum::Person ? HoldsName(Catalogue().Person, name) : HoldsName(Catalogue().Dinosaur, name);
}

// Handlers added while the list runs wait for the next change.
void GamTools::NotifyCoinChanged() {
    // The count is taken once, so a handler must not take entries out of the list while it runs:
    // the loop would go past the end.
    const size_t count = updataCoin.size();
    for (size_t i = 0; i < count; ++i) {
        updataCoin[i]();
    }
}

void GamTools::SceneNowItemDataInit() {
    // A store without this key counts as a first start, because the value falls back to 1.
    if (Store().GetInt(FirstTimeKey, 1) == 1) {
        // front() needs at least one dinosaur in the catalogue. The first entry is the lowest
        // level, as list position is level.
        const std::string& firstDinosaur = Catalogue().Dinosaur.front().Name;
        // "FirstTime" off is saved only with the unit it stands for.
        const platform::KeyValueStore::Batch firstBoard(Store());
        SetPlayerItemData(FirstDinosaurCell, ItemEnum::Dinosaur, firstDinosaur);
        Store().SetInt(UnlockKey(firstDinosaur), 1);
        Store().SetInt(FirstTimeKey, 0);
    }
    BuildNameIndex();
    // Clearing destroys the old cells, so pointers to them end here. The new cells have no toggle
    // until the panel binds them, and no unit object until LoadStartObj places one.
    sceneNowItemDatas.clear();
    sceneAIItemDatas.clear();
    for (int i = 0; i < CellCount; ++i) {
        sceneAIItemDatas.push_back(std::make_unique<SceneNowItemData>(i, ItemEnum::Null, std::nullopt, false));
        // This read comes after the first-start block, so the dinosaur written there is already on
        // its cell in a new game.
        auto [kind, name] = GetPlayerItemData(i);
        sceneNowItemDatas.push_back(std::make_unique<SceneNowItemData>(i, kind, std::move(name), true));
    }
}

SceneNowItemData* GamTools::GetNullSceneNowItemData() {
    for (const auto& cell : sceneNowItemDatas) {
        // The kind decides, not the unit pointer: a cell just read from the save has no unit
        // object yet but still counts as taken. The lowest free index is returned.
        if (cell->itemEnum == ItemEnum::Null) return cell.get();
    }
    return nullptr;
}

void GamTools::RecoverItemToggles() {
    for (const auto& cell : sceneNowItemDatas) cell->RecoverToggle();
}

void GamTools::SetSceneNowItemDataEvemt(int _index, std::function<void()> action) {
    if (_index < 0 || static_cast<size_t>(_index) >= sceneNowItemDatas.size()) {
        platform::Log::Error("GamTools: SetSceneNowItemDataEvemt: no player cell {}", _index);
        return;
    }
    // The new action replaces the earlier one, and an empty function removes it, since SetData
    // tests the action before calling it. It belongs to the cell, so it is lost when
    // SceneNowItemDataInit makes new cells.
    sceneNowItemDatas[static_cast<size_t>(_index)]->setValveEvemt = std::move(action);
}

// The search covers all depths and returns the first match. A missing child gives null and a
// warning, so the caller has to check the result, as SetFanger does.
platform::SceneObject* GamTools::FindChild(platform::SceneObject& base, std::string_view name) {
    return FindBelow(base, "named", name, [name](const platform::SceneObject& child) { return child.Name() == name; });
}

platform::SceneObject* GamTools::FindChildTag(platform::SceneObject& base, std::string_view Tag) {
    return FindBelow(base, "tagged", Tag, [Tag](const platform::SceneObject& child) { return child.Tag() == Tag; });
}
