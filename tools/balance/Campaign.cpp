/*
 * Plays one seeded player through the levels: battles pay coins, coins buy units, and equal units
 * are merged before the next fight. Play goes through the fixed tutorial and then alternates Shop
 * and Battle until a level is won or its tries run out; PlayLevel does the same for the current
 * level alone, without the tutorial. Coins, army, purchase counts and level stay in the Campaign,
 * so each call carries on where the last one ended. The simulator is held by pointer and must
 * outlive it.
 */
#include "balance/Campaign.h"

#include <algorithm>
#include <cmath>

#include "core/GamTools.h"
#include "ui/TurntableUI.h"

namespace {

// The tutorial's cells: its soldier, the start dinosaur's move, its dinosaur.
constexpr int kTutorialSoldierCell = 11;
constexpr int kTutorialMoveCell = 2;
constexpr int kTutorialDinosaurCell = 1;
constexpr int kArrowStepDegrees = 10;

std::optional<int> FirstEmptyCell(const Army& army) {
    for (int cell = 0; cell < GamTools::CellCount; ++cell) {
        if (!army.contains(cell)) return cell;
    }
    return std::nullopt;
}

}  // namespace

// A unit of level 0 counts 1 and each further level doubles that, so merging two equal units into
// the next level keeps the sum: two of level 2 give 4 + 4, one of level 3 gives 8.
int Campaign::ArmyValue(const Army& army) {
    int value = 0;
    for (const auto& [cell, name] : army) value += 1 << GamTools::keyValueData.at(name)->Level;
    return value;
}

// Averages the multiplier over the 36 angles 0, 10, up to 350, giving each stop the same weight.
double Campaign::WatchedWheelMean() {
    int stops = 0;
    int sum = 0;
    for (int angle = 0; angle < 360; angle += kArrowStepDegrees, ++stops)
        sum += TurntableUI::SectorMultiplier(static_cast<float>(angle));
    return static_cast<double>(sum) / stops;
}

Campaign::Campaign(BattleSimulator& simulator, double wheelMultiplier, uint32_t seed)
    : simulator_(&simulator), wheelMultiplier_(wheelMultiplier), coinToss_(seed), army_(simulator.NewGameArmy()) {}

std::vector<LevelRecord> Campaign::Play(int lastLevel, int maxTries) {
    std::vector<LevelRecord> records;
    PlayTutorial(records);
    while (level_ <= lastLevel) {
        // The tutorial may have fought this level already.
        LevelRecord& record = RecordFor(records);
        FightUntilPassed(record, maxTries);
        // A level that used up its tries ends the campaign, but its record stays in the list with
        // passed still false.
        if (!record.passed) break;
    }
    return records;
}

LevelRecord Campaign::PlayLevel(int maxTries) {
    LevelRecord record;
    record.level = level_;
    FightUntilPassed(record, maxTries);
    return record;
}

void Campaign::FightUntilPassed(LevelRecord& record, int maxTries) {
    // Tries already in the record count towards the limit, including those fought during the
    // tutorial.
    while (!record.passed && record.tries < maxTries) {
        Shop(record);
        Battle(record);
    }
}

LevelRecord& Campaign::RecordFor(std::vector<LevelRecord>& records) const {
    // Looking at the last record is enough because level_ only ever grows. The returned reference
    // may dangle once another record is pushed, so callers fetch it anew after a battle.
    if (records.empty() || records.back().level != level_) {
        records.push_back({});
        records.back().level = level_;
    }
    return records.back();
}

void Campaign::Battle(LevelRecord& record) {
    const BattleOutcome outcome = simulator_->Fight(army_, level_);
    // Levels count from 1 and the reward table from 0. A lost battle brings no level reward, but
    // what was earned in the fight is still paid.
    const int reward = outcome.won ? simulator_->Economy().LevelCoinDatainfo[static_cast<size_t>(level_ - 1)] : 0;
    // The wheel multiplies the whole sum before it is rounded down: a reward of 100 with 15 earned
    // at 1.5 gives 172.5 and pays 172.
    const auto payout =
        static_cast<int64_t>(std::floor(static_cast<double>(reward + outcome.earned) * wheelMultiplier_));
    coins_ += payout;
    record.coinsIn += payout;
    record.battleSeconds += outcome.seconds;
    record.topPerson = TopLevel(ItemEnum::Person);
    record.topDinosaur = TopLevel(ItemEnum::Dinosaur);
    record.armyValue = ArmyValue(army_);
    ++record.tries;
    if (!outcome.won) return;
    record.passed = true;
    // Comes last because the reward and the record belong to the level just fought. After a loss
    // level_ stays, so the next try meets the same level.
    ++level_;
}

// Fight, buy a soldier, move the start dinosaur, fight, buy a dinosaur, merge the two.
void Campaign::PlayTutorial(std::vector<LevelRecord>& records) {
    Battle(RecordFor(records));
    // The record is looked up again because a win has moved level_ on; the purchase is then booked
    // on the next level.
    TutorialBuy(ItemEnum::Person, kTutorialSoldierCell, RecordFor(records));
    army_[kTutorialMoveCell] = army_.at(GamTools::FirstDinosaurCell);
    army_.erase(GamTools::FirstDinosaurCell);
    Battle(RecordFor(records));
    TutorialBuy(ItemEnum::Dinosaur, kTutorialDinosaurCell, RecordFor(records));
    // Merges by hand: the bought dinosaur disappears and the moved one is upgraded in its place.
    // This needs both to be of the same kind and level, and that unit to have an upgrade.
    army_.erase(kTutorialDinosaurCell);
    army_[kTutorialMoveCell] = *GamTools::GetUpGradeObjName(army_.at(kTutorialMoveCell));
}

// The tutorial places its unit whether or not the coins reach the price.
void Campaign::TutorialBuy(ItemEnum kind, int cell, LevelRecord& record) {
    const int price = Price(kind);
    // Coins never go negative here. The purchase count below rises even when nothing was paid, so
    // the next unit of this kind is priced one step further on.
    if (coins_ >= price) {
        coins_ -= price;
        record.coinsOut += price;
    }
    (kind == ItemEnum::Person ? personIndex_ : dinosaurIndex_) += 1;
    const PDItemData& catalogue = simulator_->Catalogue();
    army_[cell] = kind == ItemEnum::Person ? catalogue.Person.front().Name : catalogue.Dinosaur.front().Name;
}

void Campaign::Shop(LevelRecord& record) {
    // Merging first frees cells for buying, and each purchase is followed by another merge. The
    // loop can only end right after a merge pass, so no mergeable pair goes into battle.
    do {
        MergeAllPairs();
    } while (BuyCheaper(record));
}

bool Campaign::BuyCheaper(LevelRecord& record) {
    const std::optional<int> cell = FirstEmptyCell(army_);
    const int personPrice = Price(ItemEnum::Person);
    const int dinosaurPrice = Price(ItemEnum::Dinosaur);
    const int price = std::min(personPrice, dinosaurPrice);
    if (!cell || coins_ < price) return false;
    const bool person = personPrice == dinosaurPrice ? PersonAtEqualPrices() : personPrice < dinosaurPrice;
    coins_ -= price;
    record.coinsOut += price;
    (person ? personIndex_ : dinosaurIndex_) += 1;
    const PDItemData& catalogue = simulator_->Catalogue();
    army_[*cell] = person ? catalogue.Person.front().Name : catalogue.Dinosaur.front().Name;
    return true;
}

// Pairs are merged in cell order until none is left; a coin toss says which of the two
// cells the merged unit ends on.
void Campaign::MergeAllPairs() {
    // Starts again from the first cell after each merge, since the upgraded unit may now match one
    // in an earlier cell.
    for (bool merged = true; merged;) {
        merged = false;
        for (auto first = army_.begin(); first != army_.end() && !merged; ++first) {
            const std::optional<std::string> upgrade = GamTools::GetUpGradeObjName(first->second);
            if (!upgrade) continue;
            auto second = std::find_if(std::next(first), army_.end(),
                                       [&](const auto& unit) { return unit.second == first->second; });
            if (second == army_.end()) continue;
            // The swap decides which cell survives, as second is erased and first takes the
            // upgrade. Erasing one entry leaves the iterator to the other valid.
            if ((coinToss_() & 1U) == 0) std::swap(first, second);
            army_.erase(second);
            first->second = *upgrade;
            merged = true;
        }
    }
}

int Campaign::Price(ItemEnum kind) const {
    const std::vector<int32_t>& prices = simulator_->Economy().ShopPDCoinDatainfo;
    const int index = kind == ItemEnum::Person ? personIndex_ : dinosaurIndex_;
    // The price follows the number of units of this kind bought so far, and the last price holds
    // once the list runs out.
    return prices[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(prices.size()) - 1))];
}

// Two binary counters of units do not fit 15 cells: buying both kinds evenly fills the grid
// with unmergeable units long before the top. So: the kind whose unit merges at once, else
// the kind further on of those short of their top, else a coin toss.
bool Campaign::PersonAtEqualPrices() {
    const bool personMerges = HasFirstLevel(ItemEnum::Person);
    if (personMerges != HasFirstLevel(ItemEnum::Dinosaur)) return personMerges;
    // Each level takes two units of the one below, so a catalogue of 10 levels needs 2^9 = 512
    // purchases for one top unit. The soldiers' count serves for both kinds.
    const int topCount = 1 << (static_cast<int>(simulator_->Catalogue().Person.size()) - 1);
    const bool personShort = personIndex_ < topCount;
    const bool dinosaurShort = dinosaurIndex_ < topCount;
    if (personShort != dinosaurShort) return personShort;
    if (personShort && personIndex_ != dinosaurIndex_) return personIndex_ > dinosaurIndex_;
    return (coinToss_() & 1U) == 0;
}

bool Campaign::HasFirstLevel(ItemEnum kind) const {
    const PDItemData& catalogue = simulator_->Catalogue();
    const std::string& first =
        kind == ItemEnum::Person ? catalogue.Person.front().Name : catalogue.Dinosaur.front().Name;
    // Shop merges before it buys, so a unit of the first level found here is a single one waiting
    // for its partner.
    return std::any_of(army_.begin(), army_.end(), [&](const auto& unit) { return unit.second == first; });
}

// Gives -1 when the army holds no unit of this kind, which the report prints as a dash.
int Campaign::TopLevel(ItemEnum kind) const {
    int top = -1;
    for (const auto& [cell, name] : army_) {
        if (GamTools::GetObjEnum(name) == kind) top = std::max(top, GamTools::keyValueData.at(name)->Level);
    }
    return top;
}
