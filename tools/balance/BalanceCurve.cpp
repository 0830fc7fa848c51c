/*
 * Condenses the records of many runs into one summary per level and tests the resulting curve
 * against the difficulty rules. Summarise returns the levels in ascending order, and the checks
 * rely on it, because they find neighbours and blocks of ten by index. CheckShape applies the
 * rules that need only the summaries, while Check adds the two that depend on the intended level
 * count and the top unit. The rules append readable lines to one list handed from check to check,
 * so a single call can report several broken rules.
 */
#include "balance/BalanceCurve.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace {

constexpr int kFirstTryLevels = 3;
constexpr size_t kBlock = 10;

// The map is ordered and max_element keeps the first of equal counts, so a tie goes to the smaller
// value: 3, 3, 1, 1 gives 1. The list must not be empty, which holds for Summarise because a level
// is only grouped once it has a record.
int MostCommon(const std::vector<int>& values) {
    std::map<int, int> counts;
    for (const int value : values) ++counts[value];
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

std::string Figure(double value) {
    std::ostringstream text;
    text.precision(2);
    text << std::fixed << value;
    return text.str();
}

// The last block may be short: with 25 levels, a block starting at 20 averages the five that are
// left. The start must lie inside the list, or the divisor would not be positive.
double BlockMean(const std::vector<LevelSummary>& levels, size_t first) {
    const size_t last = std::min(levels.size(), first + kBlock);
    double sum = 0.0;
    for (size_t i = first; i < last; ++i) sum += levels[i].meanTries;
    return sum / static_cast<double>(last - first);
}

}  // namespace

std::vector<LevelSummary> BalanceCurve::Summarise(const std::vector<std::vector<LevelRecord>>& runs) {
    std::map<int, std::vector<const LevelRecord*>> byLevel;
    for (const auto& run : runs) {
        // The groups point into the caller's runs instead of copying records, which works because
        // the runs stay unchanged during the call.
        for (const LevelRecord& record : run) byLevel[record.level].push_back(&record);
    }
    std::vector<LevelSummary> levels;
    for (const auto& [level, records] : byLevel) {
        LevelSummary summary;
        summary.level = level;
        summary.runs = static_cast<int>(records.size());
        int tries = 0;
        std::vector<int> persons;
        std::vector<int> dinosaurs;
        for (const LevelRecord* record : records) {
            summary.passed += record->passed ? 1 : 0;
            tries += record->tries;
            summary.maxTries = std::max(summary.maxTries, record->tries);
            summary.coinsIn += static_cast<double>(record->coinsIn);
            summary.coinsOut += static_cast<double>(record->coinsOut);
            summary.battleSeconds += record->battleSeconds;
            persons.push_back(record->topPerson);
            dinosaurs.push_back(record->topDinosaur);
        }
        const auto count = static_cast<double>(records.size());
        // Tries and coins are averaged per run, but battle time further down is averaged per
        // battle. Dividing by a double keeps the fraction: 7 tries over 2 runs give 3.5.
        summary.meanTries = tries / count;
        // A run wins a level at most once, so the passes are also the battles won: 8 passes in 20
        // tries give 0.4. Without tries the rate is 0 rather than a division by zero.
        summary.winRate = tries > 0 ? summary.passed / static_cast<double>(tries) : 0.0;
        summary.coinsIn /= count;
        summary.coinsOut /= count;
        summary.battleSeconds = tries > 0 ? summary.battleSeconds / tries : 0.0;
        summary.topPerson = MostCommon(persons);
        summary.topDinosaur = MostCommon(dinosaurs);
        levels.push_back(summary);
    }
    return levels;
}

std::vector<std::string> BalanceCurve::Check(const std::vector<LevelSummary>& levels, int levelCount, int topLevel) {
    std::vector<std::string> broken = CheckShape(levels);
    // A level that no run reached has no summary at all, so the size of the list tells how far the
    // runs came.
    if (static_cast<int>(levels.size()) < levelCount) {
        broken.push_back("only " + std::to_string(levels.size()) + " of " + std::to_string(levelCount) +
                         " levels were reached");
    }
    CheckTopUnits(levels, levelCount, topLevel, broken);
    return broken;
}

std::vector<std::string> BalanceCurve::CheckShape(const std::vector<LevelSummary>& levels) {
    std::vector<std::string> broken;
    CheckPassed(levels, broken);
    CheckStart(levels, broken);
    CheckTries(levels, broken);
    CheckBlocks(levels, broken);
    return broken;
}

void BalanceCurve::CheckPassed(const std::vector<LevelSummary>& levels, std::vector<std::string>& broken) {
    for (const LevelSummary& level : levels) {
        if (level.passed < level.runs) {
            broken.push_back("level " + std::to_string(level.level) + ": " + std::to_string(level.runs - level.passed) +
                             " of " + std::to_string(level.runs) + " runs never passed it");
        }
    }
}

void BalanceCurve::CheckStart(const std::vector<LevelSummary>& levels, std::vector<std::string>& broken) {
    for (const LevelSummary& level : levels) {
        // Tests the worst run and not the mean, so a single run that needs a second try breaks the
        // rule. The message spells out the number of levels and must change along with
        // kFirstTryLevels.
        if (level.level <= kFirstTryLevels && level.maxTries > 1) {
            broken.push_back("level " + std::to_string(level.level) + ": needs " + std::to_string(level.maxTries) +
                             " tries, the first three levels must be won at the first");
        }
    }
}

void BalanceCurve::CheckTries(const std::vector<LevelSummary>& levels, std::vector<std::string>& broken) {
    for (size_t i = 0; i < levels.size(); ++i) {
        const LevelSummary& level = levels[i];
        if (level.meanTries > MaxMeanTries) {
            broken.push_back("level " + std::to_string(level.level) + ": " + Figure(level.meanTries) +
                             " tries on average, more than 4");
        }
        // The first and last levels have only one neighbour, so the jump rule skips them; the
        // limit on mean tries above still applies.
        if (i == 0 || i + 1 >= levels.size()) continue;
        const double neighbours = (levels[i - 1].meanTries + levels[i + 1].meanTries) / 2.0;
        // With neighbours at 1.0 and 2.0 the mean is 1.5, so 3.0 tries still pass and 3.1 count as
        // a jump.
        if (level.meanTries > neighbours + MaxJump) {
            broken.push_back("level " + std::to_string(level.level) + ": " + Figure(level.meanTries) +
                             " tries against " + Figure(neighbours) + " around it, a jump");
        }
    }
}

void BalanceCurve::CheckBlocks(const std::vector<LevelSummary>& levels, std::vector<std::string>& broken) {
    // Starts at the second block, since the first has nothing before it. After a block mean of
    // 2.0, a mean of 1.65 is the limit and 1.6 is reported.
    for (size_t first = kBlock; first < levels.size(); first += kBlock) {
        const double before = BlockMean(levels, first - kBlock);
        const double now = BlockMean(levels, first);
        if (now < before - MaxBlockFall) {
            broken.push_back("levels " + std::to_string(levels[first].level) + " on: " + Figure(now) +
                             " tries on average after " + Figure(before) + " in the ten before, the curve falls");
        }
    }
}

void BalanceCurve::CheckTopUnits(const std::vector<LevelSummary>& levels, int levelCount, int topLevel,
                                 std::vector<std::string>& broken) {
    // Both top units must show in the same summary, at a level strictly below levelCount; reaching
    // them only at the last level does not count. The summary holds the most common unit level, so
    // a few lucky runs are not enough.
    const auto reached = std::find_if(levels.begin(), levels.end(), [&](const LevelSummary& level) {
        return level.level < levelCount && level.topPerson == topLevel && level.topDinosaur == topLevel;
    });
    if (reached == levels.end())
        broken.push_back("the top soldier and the top dinosaur are not both reached before the last level");
}
