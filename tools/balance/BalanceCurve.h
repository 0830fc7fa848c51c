#pragma once
#include <string>
#include <vector>

#include "balance/Campaign.h"

// One level over many runs of the same kind of player.
struct LevelSummary {
    int level = 0;
    // Runs that reached the level, and those of them that passed it.
    int runs = 0;
    int passed = 0;
    double meanTries = 0.0;
    int maxTries = 0;
    // Battles won at this level over battles fought there.
    double winRate = 0.0;
    double coinsIn = 0.0;
    double coinsOut = 0.0;
    double battleSeconds = 0.0;
    // The strongest units most runs had (0-based levels, -1 for none).
    int topPerson = -1;
    int topDinosaur = -1;
};

// The difficulty curve that a steady player meets, and the rules it must keep: the first
// three levels won at the first try, no level needing more than four tries on average, tries
// rising without jumps, the top units of both kinds reached before the last level.
class BalanceCurve {
public:
    static constexpr double MaxMeanTries = 4.0;
    // A level may lie this many tries above the mean of its two neighbours.
    static constexpr double MaxJump = 1.5;
    // Ten-level blocks may fall back by this much from the block before.
    static constexpr double MaxBlockFall = 0.35;

    // Per level, over every run that reached it.
    static std::vector<LevelSummary> Summarise(const std::vector<std::vector<LevelRecord>>& runs);
    // One line per broken rule; empty when the curve keeps them all. `levelCount` is the
    // number of levels the runs were meant to pass; `topLevel` the top unit's 0-based level.
    static std::vector<std::string> Check(const std::vector<LevelSummary>& levels, int levelCount, int topLevel);
    // The rules of the shape alone, for the first levels of a game: start, tries, no jumps.
    static std::vector<std::string> CheckShape(const std::vector<LevelSummary>& levels);

private:
    static void CheckPassed(const std::vector<LevelSummary>& levels, std::vector<std::string>& broken);
    static void CheckStart(const std::vector<LevelSummary>& levels, std::vector<std::string>& broken);
    static void CheckTries(const std::vector<LevelSummary>& levels, std::vector<std::string>& broken);
    static void CheckBlocks(const std::vector<LevelSummary>& levels, std::vector<std::string>& broken);
    static void CheckTopUnits(const std::vector<LevelSummary>& levels, int levelCount, int topLevel,
                              std::vector<std::string>& broken);
};
