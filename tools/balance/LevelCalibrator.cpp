/*
 * Searches, level by level, for the heaviest computer army that a group of simulated players can
 * still beat within a target number of tries. Layout turns a worth into placed units, and
 * Calibrate tries such layouts on copies of the players, bisecting on the worth. Once a level is
 * settled the real players fight it, so their coins and armies carry over to the next one; the
 * levels must therefore be done in ascending order. The simulator is shared by all players and
 * holds the layout being tried.
 */
#include "balance/LevelCalibrator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>

#include "balance/Campaign.h"

namespace {

constexpr int kMaxUnits = 15;
// The dinosaurs' share by the last digit of the level, so that neighbouring levels differ.
constexpr std::array<double, 10> kDinosaurShare = {0.5, 0.35, 0.65, 0.5, 0.2, 0.8, 0.5, 0.0, 0.6, 1.0};
// Centre out in each row; dinosaurs from the front row, soldiers from the back.
constexpr std::array<int, 15> kDinosaurCells = {3, 2, 4, 1, 5, 8, 7, 9, 6, 10, 13, 12, 14, 11, 15};
// These cells count from 1 to 15, which is why the table of taken cells has 16 entries and leaves
// entry 0 unused.
constexpr std::array<int, 15> kSoldierCells = {13, 12, 14, 11, 15, 8, 7, 9, 6, 10, 3, 2, 4, 1, 5};
constexpr int kMaxTries = 30;

int UnitCount(int level) {
    // Level 11 gets 2 + 3 = 5 units and the cap of 15 is reached at level 39. Level 20 would have
    // 8, but as a boss level it gets 2.
    const int count = std::min(kMaxUnits, 2 + level / 3);
    return level % 10 == 0 ? std::max(1, count / 3) : count;
}

// 0-based unit levels worth exactly `value` in about `count` units, strongest first: the
// powers of two of `value`, the largest split in halves while there are too few units.
std::vector<int> UnitLevels(int value, int count, int top) {
    // `value` must be at least 1, because the splitting below reads the front element. For 13 in 5
    // units with a top of 3 or more: 3, 2, 0 becomes 2, 2, 2, 0 and then 2, 2, 1, 1, 0, still
    // worth 13.
    std::vector<int> levels;
    for (int level = top; level >= 0; --level) {
        while (value >= (1 << level) && (level < top || value >= (1 << top))) {
            levels.push_back(level);
            value -= 1 << level;
        }
    }
    std::sort(levels.begin(), levels.end(), std::greater<>());
    while (static_cast<int>(levels.size()) < count && levels.front() > 0) {
        const int split = levels.front() - 1;
        levels.erase(levels.begin());
        levels.insert(std::upper_bound(levels.begin(), levels.end(), split, std::greater<>()), 2, split);
    }
    // Cutting to 15 units drops the weakest, so the army is then worth less than `value`.
    if (levels.size() > static_cast<size_t>(kMaxUnits)) levels.resize(kMaxUnits);
    return levels;
}

// Both kinds share `taken`, so a soldier never lands on a dinosaur's cell. With at most 15 units a
// free cell is found before the fallback is needed.
int TakeCell(const std::array<int, 15>& order, std::array<bool, 16>& taken) {
    for (const int cell : order) {
        if (!taken[static_cast<size_t>(cell)]) {
            taken[static_cast<size_t>(cell)] = true;
            return cell;
        }
    }
    return order.back();
}

}  // namespace

std::vector<Leveldata> LevelCalibrator::Layout(int level, int value, int topIndex) {
    const std::vector<int> levels = UnitLevels(value, UnitCount(level), topIndex);
    const double share = kDinosaurShare[static_cast<size_t>(level % 10)];
    const auto count = static_cast<int>(levels.size());
    // With 5 units at level 11, 0.35 * 5 rounds to 2 dinosaurs; the running quotient i * 2 / 5
    // steps up at the third and the fifth unit, so those two become dinosaurs.
    const int dinosaurs = static_cast<int>(std::lround(share * count));
    std::array<bool, 16> taken{};
    std::vector<Leveldata> layout;
    for (int i = 0; i < count; ++i) {
        // Spread the dinosaurs evenly over the units, strongest first.
        const bool dinosaur = (i + 1) * dinosaurs / count > i * dinosaurs / count;
        Leveldata unit;
        unit.ObjEnum = dinosaur ? "Dinosaur" : "Person";
        unit.PosIndex = TakeCell(dinosaur ? kDinosaurCells : kSoldierCells, taken);
        unit.ObjIndex = levels[static_cast<size_t>(i)] + 1;
        layout.push_back(unit);
    }
    return layout;
}

double LevelCalibrator::TargetTries(int level) const {
    if (level <= plan_.flatUntil) return 1.0;
    // With the default plan, level 30 is halfway from 10 to 50 and gets 1 + 1.5 * 0.5 = 1.75
    // tries.
    const double progress =
        std::min(1.0, static_cast<double>(level - plan_.flatUntil) / (plan_.riseUntil - plan_.flatUntil));
    return 1.0 + (plan_.peakTries - 1.0) * progress;
}

std::vector<std::vector<Leveldata>> LevelCalibrator::Calibrate() {
    const int top = static_cast<int>(simulator_.Catalogue().Person.size()) - 1;
    std::vector<Campaign> players;
    // Each player first plays through the levels that stay unchanged, to reach the first
    // calibrated one with the army and coins earned on the way.
    for (int seed = 1; seed <= plan_.players; ++seed) {
        players.emplace_back(simulator_, 1.0, static_cast<uint32_t>(seed));
        std::vector<LevelRecord> tutorial;
        players.back().PlayTutorial(tutorial);
        while (players.back().Level() < plan_.firstLevel) players.back().PlayLevel(kMaxTries);
    }
    for (int level = plan_.firstLevel; level <= simulator_.LevelCount(); ++level) {
        const double target = TargetTries(level);
        // Every player passes within a few tries, and they need `target` tries on average.
        const int allowed = static_cast<int>(std::ceil(2.0 * target)) + 1;
        // The trial plays on a copy, so the real players keep their state whatever the outcome. A
        // target of 1 means that everyone must win the first battle, since each pass costs at
        // least one try; the 1e-9 absorbs rounding in the product.
        const auto passes = [&](int value) {
            simulator_.SetLayout(level, Layout(level, value, top));
            int tries = 0;
            for (const Campaign& player : players) {
                Campaign trial = player;
                const LevelRecord record = trial.PlayLevel(allowed);
                if (!record.passed) return false;
                tries += record.tries;
            }
            return tries <= target * static_cast<double>(players.size()) + 1e-9;
        };
        int weakest = Campaign::ArmyValue(players.front().CurrentArmy());
        for (const Campaign& player : players) weakest = std::min(weakest, Campaign::ArmyValue(player.CurrentArmy()));
        int low = 1;
        // Doubles the upper bound until a worth fails or 15 top-level units are reached.
        int high = std::max(2, 2 * weakest);
        while (passes(high) && high < (kMaxUnits << top)) high *= 2;
        // `low` is the heaviest worth seen to pass, or the untested 1. The search ends when the
        // gap is within 2% of it: at 400, a gap of 8 is enough.
        while (high - low > std::max(1, low / 50)) {
            const int middle = low + (high - low) / 2;
            (passes(middle) ? low : high) = middle;
        }
        const double margin = target <= 1.0 ? plan_.margin : plan_.spareMargin;
        int worth = std::max(1, static_cast<int>(margin * low));
        // A weaker army of another shape is not always easier: step down until it passes.
        while (worth > 1 && !passes(worth)) worth = static_cast<int>(worth * plan_.margin);
        // The step-down stops at a worth of 1 without trying it, which leaves the last failed
        // layout in the simulator, so the chosen one is set again before the real players fight.
        simulator_.SetLayout(level, Layout(level, worth, top));
        int tries = 0;
        for (Campaign& player : players) tries += player.PlayLevel(kMaxTries).tries;
        std::printf("level %2d: worth %6d, %.2f tries (target %.2f), army %d\n", level, worth,
                    tries / static_cast<double>(players.size()), target,
                    Campaign::ArmyValue(players.front().CurrentArmy()));
        std::fflush(stdout);
    }
    return simulator_.Layouts().LevelSceneDataInfo;
}

std::string LevelCalibrator::LayoutsJson(const std::vector<std::vector<Leveldata>>& levels) {
    std::string text = "{\n  \"LevelSceneDataInfo\": [\n";
    for (size_t k = 0; k < levels.size(); ++k) {
        text += "    [\n";
        for (size_t i = 0; i < levels[k].size(); ++i) {
            const Leveldata& unit = levels[k][i];
            text += "      {\"ObjEnum\": \"" + unit.ObjEnum + "\", \"PosIndex\": " + std::to_string(unit.PosIndex) +
                    ", \"ObjIndex\": " + std::to_string(unit.ObjIndex) + "}" +
                    (i + 1 < levels[k].size() ? ",\n" : "\n");
        }
        text += k + 1 < levels.size() ? "    ],\n" : "    ]\n";
    }
    return text + "  ]\n}\n";
}
