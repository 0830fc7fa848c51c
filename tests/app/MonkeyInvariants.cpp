/*
 * Looks over the game's state and returns a description of the first broken rule, or an empty text
 * when all hold. Check runs the rules in a fixed order. The unit and flying-object checks each
 * refill places_, a list of objects sorted by address with a counter per object, and count where
 * each one turns up. The resting lists, the demand counts and the frames without a battle carry
 * over from call to call, so Check is meant to run once per frame.
 */
#include "app/MonkeyInvariants.h"

#include <algorithm>
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "battle/EarnUI.h"
#include "battle/PersonAttItem.h"
#include "board/ItemStandby.h"
#include "board/ObjectPool.h"
#include "board/SceneNowItemData.h"
#include "board/VellSceneManager.h"
#include "core/GamTools.h"
#include "platform/save/KeyValueStore.h"
#include "platform/scene/SceneObject.h"
#include "ui/GlobalCanvas.h"

namespace {

// Projectiles and labels are back in their pools within this many frames of their start.
constexpr int kFlightFrames = 120;
// The screens that lock the board while they are open, and the tutorial steps that lock it.
constexpr std::array<const char*, 4> kBoardCovers = {"InstallUI", "ItemShowUI", "UnlockUI", "SaveNoticeUI"};
// Step 3 is not among them, so a board locked at that step needs a covering screen.
constexpr std::array<int, 4> kLockingSteps = {1, 2, 4, 5};

// Compares addresses only, so a counter may change without upsetting the order. std::less gives a
// total order even for pointers to unrelated objects, which a plain < does not promise.
bool ByObject(const MonkeyInvariants::Place& a, const MonkeyInvariants::Place& b) {
    return std::less<>()(a.first, b.first);
}

std::string CellName(const SceneNowItemData& cell) {
    return std::string(cell.IsPlayer() ? "player" : "computer") + " cell " + std::to_string(cell.Index);
}

// The name is not looked at for Null, so a leftover name on an empty cell does not show up in a
// message.
std::string Held(ItemEnum kind, const std::optional<std::string>& name) {
    if (kind == ItemEnum::Null) return "Null";
    return std::string(ItemEnumName(kind)) + ":" + name.value_or("");
}

bool Contains(const std::vector<ItemStandby*>& units, const ItemStandby* unit) {
    return std::find(units.begin(), units.end(), unit) != units.end();
}

// Between the battle's end and the wheel's close the cells still name the units that fought;
// those have gone back to their pools and the wheel's close lays the board out afresh.
bool CellsAwaitLayout() {
    return !VellSceneManager::Instance().isCombat && GlobalCanvas::Instance().IsOpen("TurntableUI");
}

}  // namespace

std::string MonkeyInvariants::Check() {
    // Comes before the checks because CheckFlyingObjects reads it; while a battle runs it stays 0.
    framesWithoutBattle_ = VellSceneManager::Instance().isCombat ? 0 : framesWithoutBattle_ + 1;
    std::string broken = CheckUnitPlaces();
    if (broken.empty()) broken = CheckFlyingObjects();
    if (broken.empty()) broken = CheckCellsSaved();
    if (broken.empty()) broken = CheckCoins();
    if (broken.empty()) broken = CheckBattleScreen();
    if (broken.empty()) broken = CheckBoardLock();
    // NoteResting searches this list by halves in the next call, so it must be sorted by then.
    // Swapping makes it the previous frame's list and keeps the memory of both for reuse. This
    // happens after a broken rule as well.
    std::sort(restingNow_.begin(), restingNow_.end(), std::less<>());
    std::swap(restingNow_, restingBefore_);
    restingNow_.clear();
    return broken;
}

size_t MonkeyInvariants::PoolSize() {
    // Resting objects stay under these two parents, so the sum covers those in use and those in
    // the pools.
    return ObjectPool::ObjBase()->ChildCount() + ObjectPool::ItemBase()->ChildCount();
}

std::string MonkeyInvariants::CheckUnitPlaces() {
    places_.clear();
    // Only the count of this frame starts over; the entries stay, since madeBefore is needed for
    // the comparison in CheckDemand.
    for (auto& [record, demand] : unitDemand_) demand.made = 0;
    for (const auto& child : ObjectPool::ObjBase()->Children()) {
        const ItemStandby* unit = child->GetComponent<ItemStandby>();
        if (unit == nullptr) continue;
        Demand& demand = unitDemand_[unit->baseData];
        if (demand.name.empty()) demand.name = unit->baseData->Name;
        ++demand.made;
        // The five-second wait of a dead unit is one of its places.
        places_.emplace_back(child.get(), unit->IsInvoking("WaitRecycle") ? 1 : 0);
    }
    // PlacesOf needs this order, and nothing may be added to places_ afterwards: that would break
    // the search and could leave its pointers dangling.
    std::sort(places_.begin(), places_.end(), ByObject);
    std::string broken = CountRestingUnits();
    if (broken.empty()) broken = CountUnitsInPlay();
    if (!broken.empty()) return broken;
    // A unit must be counted exactly once. With 0 it was lost, neither in play nor resting nor
    // waiting; with 2 it is, for example, back in its pool while a cell still holds it.
    for (const auto& [object, places] : places_) {
        if (places != 1) {
            const ItemStandby& unit = *object->GetComponent<ItemStandby>();
            return "unit object " + std::to_string(object->Id()) + " (" + unit.baseData->Name + ") is in " +
                   std::to_string(places) + " places among cells, battle lists, pool and wait; active: " +
                   (object->ActiveSelf() ? "yes" : "no") +
                   ", waiting: " + (unit.IsInvoking("WaitRecycle") ? "yes" : "no");
        }
    }
    return CheckDemand(unitDemand_);
}

// Hands out the counter itself, so that callers can raise it in place, or null for an object that
// has no row. The 0 in the searched Place plays no part, as ByObject ignores it.
int* MonkeyInvariants::PlacesOf(const platform::SceneObject* object) {
    const auto found = std::lower_bound(places_.begin(), places_.end(), Place{object, 0}, ByObject);
    return found != places_.end() && found->first == object ? &found->second : nullptr;
}

std::string MonkeyInvariants::CountRestingUnits() {
    for (const auto& [kind, names] : ObjectPool::KeyValuePairs()) {
        for (const auto& [name, resting] : names) {
            for (const platform::SceneObject* object : resting) {
                int* found = PlacesOf(object);
                if (found == nullptr) {
                    return "the pool of " + name + " holds an object that is no unit under ObjBase";
                }
                ++*found;
                if (object->ActiveSelf()) return "a resting " + name + " is active";
                // The component can be read without a check: rows are made only for objects that
                // have one, and this object was just found among them.
                const ItemStandby& unit = *object->GetComponent<ItemStandby>();
                if (unit.baseData->Name != name) return "a " + unit.baseData->Name + " rests in the list of " + name;
                NoteResting(*object, unitDemand_[unit.baseData]);
            }
        }
    }
    return {};
}

std::string MonkeyInvariants::CountUnitsInPlay() {
    const VellSceneManager& board = VellSceneManager::Instance();
    // During a battle the units are counted through the battle lists and not through the cells,
    // which still name the same units; counting both would give 2.
    if (board.isCombat) {
        for (const auto* side : {&board.playerItemStandbys, &board.aiItemStandbys}) {
            for (const ItemStandby* unit : *side) {
                int* found = PlacesOf(&unit->Object());
                if (found == nullptr) return "a battle list holds an object that is no unit under ObjBase";
                ++*found;
            }
        }
        // The lists of the living are only compared with the lists of the battle's start. Raising
        // the counter here too would count a living fighter twice.
        for (const ItemStandby* unit : board.ComPlayer) {
            if (!Contains(board.playerItemStandbys, unit)) {
                return "a living player combatant " + unit->baseData->Name + " did not start the battle";
            }
        }
        for (const ItemStandby* unit : board.ComAI) {
            if (!Contains(board.aiItemStandbys, unit)) {
                return "a living computer combatant " + unit->baseData->Name + " did not start the battle";
            }
        }
        return {};
    }
    // The units are in their pools by now and were counted there, so counting the cells as well
    // would report them as being in two places.
    if (CellsAwaitLayout()) return {};
    for (const auto* cells : {&GamTools::sceneNowItemDatas, &GamTools::sceneAIItemDatas}) {
        for (const auto& cell : *cells) {
            if (cell->ItemStandby() == nullptr) continue;
            if (std::string broken = CountUnitOnCell(*cell); !broken.empty()) return broken;
        }
    }
    return {};
}

// Counts the unit, then checks that cell and unit agree: the unit points back to this very cell,
// it is shown, and the kind and name recorded by the cell are its own.
std::string MonkeyInvariants::CountUnitOnCell(const SceneNowItemData& cell) {
    const ItemStandby& unit = *cell.ItemStandby();
    int* found = PlacesOf(&unit.Object());
    if (found == nullptr) return CellName(cell) + " holds an object that is no unit under ObjBase";
    ++*found;
    const std::string holds = CellName(cell) + " holds " + unit.baseData->Name;
    if (unit.SceneItemData() != &cell) return holds + ", whose cell link names another cell";
    if (!unit.Object().ActiveSelf()) return holds + ", which is hidden";
    if (cell.itemEnum != unit.itemEnum || cell.Name != unit.baseData->Name) {
        return holds + " but records " + Held(cell.itemEnum, cell.Name);
    }
    return {};
}

// Does for projectiles and earnings labels what CheckUnitPlaces does for units, but here a count
// of 0 is allowed: it means that the object is out of its pool and in flight.
std::string MonkeyInvariants::CheckFlyingObjects() {
    places_.clear();
    for (auto& [list, demand] : flyingDemand_) demand.made = 0;
    for (const auto& child : ObjectPool::ItemBase()->Children()) {
        // The address of a pool's list is the key of its demand entry. A child that is no
        // projectile is taken for a label and falls under earnUIs.
        const void* pool = &ObjectPool::earnUIs;
        if (const auto* projectile = child->GetComponent<PersonAttItem>()) {
            const auto list = ObjectPool::PersonAttItemkeyValue.find(projectile->Name);
            if (list == ObjectPool::PersonAttItemkeyValue.end()) {
                return "projectile " + projectile->Name + " has no pool list";
            }
            pool = &list->second;
        }
        Demand& demand = flyingDemand_[pool];
        if (demand.name.empty()) demand.name = child->Name();
        ++demand.made;
        places_.emplace_back(child.get(), 0);
    }
    std::sort(places_.begin(), places_.end(), ByObject);
    const auto rest = [this](const platform::SceneObject& object, const void* pool) -> std::string {
        int* found = PlacesOf(&object);
        if (found == nullptr) {
            return "a pool of ItemBase holds " + object.Name() + ", which is not under ItemBase";
        }
        // Raised before the test: the first visit gives 1 and passes, a second one gives 2 and is
        // reported.
        if (++*found > 1) return object.Name() + " rests in its pool twice";
        if (object.ActiveSelf()) return "a resting " + object.Name() + " is active";
        NoteResting(object, flyingDemand_[pool]);
        return {};
    };
    // The list must be bound by reference. A copy would have another address, and its resting
    // objects would be noted under a key that no made object is counted under.
    for (const auto& [name, resting] : ObjectPool::PersonAttItemkeyValue) {
        for (const PersonAttItem* projectile : resting) {
            if (std::string broken = rest(projectile->Object(), &resting); !broken.empty()) return broken;
        }
    }
    for (const EarnUI* label : ObjectPool::earnUIs) {
        if (std::string broken = rest(label->Object(), &ObjectPool::earnUIs); !broken.empty()) return broken;
    }
    for (const auto& [object, places] : places_) {
        // What is left at 0 is in flight. It has to be visible, and the 121st check in a row
        // without a battle is the first that no longer accepts it.
        if (places != 0) continue;
        if (!object->ActiveSelf()) return object->Name() + " is hidden but not resting in its pool";
        if (framesWithoutBattle_ > kFlightFrames) return object->Name() + " is still out long after the battle";
    }
    return CheckDemand(flyingDemand_);
}

std::string MonkeyInvariants::CheckCellsSaved() {
    for (const auto& cell : GamTools::sceneNowItemDatas) {
        const auto [kind, name] = GamTools::GetPlayerItemData(cell->Index);
        // Two empty cells match whatever their names are; for a unit both kind and name must
        // agree.
        const bool same = kind == cell->itemEnum && (kind == ItemEnum::Null || name == cell->Name);
        if (!same) {
            return CellName(*cell) + " holds " + Held(cell->itemEnum, cell->Name) + " but the save says " +
                   Held(kind, name);
        }
    }
    return {};
}

std::string MonkeyInvariants::CheckCoins() {
    const int coins = GamTools::Coin();
    if (coins < 0) return "the coins are " + std::to_string(coins);
    return {};
}

std::string MonkeyInvariants::CheckBattleScreen() {
    const bool fighting = VellSceneManager::Instance().isCombat;
    // The screen must be open exactly while a battle runs, so equal flags mean that all is well.
    if (GlobalCanvas::Instance().IsOpen("ComUI") == fighting) return {};
    return fighting ? "a battle runs without the battle screen" : "the battle screen shows with no battle running";
}

void MonkeyInvariants::NoteResting(const platform::SceneObject& object, Demand& demand) {
    // An object found in the previous frame's list as well was resting at both checks, and that
    // marks its pool as one that had something to give.
    restingNow_.push_back(&object);
    if (std::binary_search(restingBefore_.begin(), restingBefore_.end(), &object, std::less<>())) {
        demand.keptResting = true;
    }
}

// Requests take the longest-resting object first, so a new one made in a frame in which an
// object rested throughout is one made while the pool could have served it.
std::string MonkeyInvariants::CheckBoardLock() {
    // Only a locked board is looked at, and one open covering screen is enough to explain the
    // lock.
    if (!VellSceneManager::Instance().isRay) return {};
    for (const char* screen : kBoardCovers) {
        if (GlobalCanvas::Instance().IsOpen(screen)) return {};
    }
    const platform::KeyValueStore& store = GamTools::Store();
    // Both keys fall back to 1, so a save without them counts as a tutorial at step 1, which is a
    // locking step.
    const int step = store.GetInt(GamTools::GuidePlanKey, 1);
    if (store.GetInt(GamTools::GuideKey, 1) == 1 &&
        std::find(kLockingSteps.begin(), kLockingSteps.end(), step) != kLockingSteps.end()) {
        return {};
    }
    return "the board is locked with no screen over it and no tutorial step that locks it";
}

// Growth alone is fine: from 5 to 6 objects passes when none was kept resting and is reported when
// one was. The first call cannot report anything, although made rises from 0, because there is no
// earlier resting list to match.
std::string MonkeyInvariants::CheckDemand(DemandByKey& demand) {
    for (auto& [key, counts] : demand) {
        const bool grewBesideARestingOne = counts.made > counts.madeBefore && counts.keptResting;
        // The verdict is taken before these two are reset for the next frame. The count is stored
        // even when it fell, so that later growth is measured from the lower number.
        counts.madeBefore = counts.made;
        counts.keptResting = false;
        if (grewBesideARestingOne) return "the pool made a new " + counts.name + " while another one rested";
    }
    return {};
}
