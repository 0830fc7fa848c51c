#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/BattleSimulator.h"

// What one level cost a player on the way through.
struct LevelRecord {
    int level = 0;
    // Battles fought at this level, the winning one included.
    int tries = 0;
    bool passed = false;
    // Coins paid out by the wheel after this level's battles, and spent on units while at it.
    int64_t coinsIn = 0;
    int64_t coinsOut = 0;
    double battleSeconds = 0.0;
    // 0-based level of the strongest soldier and dinosaur on the board at the last battle;
    // -1 for none.
    int topPerson = -1;
    int topDinosaur = -1;
    // The army's worth in first-level units (a unit of level k is 2^k of them) at the last battle.
    int armyValue = 0;
};

// A player going through the game from a fresh install: the tutorial's six steps, then
// buying the cheaper kind whenever the coins reach it, merging every equal pair and taking
// the wheel's payout times `wheelMultiplier` (1 for a player who never watches the ad).
// Seeded coin tosses break the ties that the rules leave open (PersonAtEqualPrices,
// MergeAllPairs). A copy goes on from the same point on its own.
class Campaign {
public:
    Campaign(BattleSimulator& simulator, double wheelMultiplier, uint32_t seed);

    // Plays up to `lastLevel`, giving up at a level not won in `maxTries` battles. One record
    // per level reached.
    std::vector<LevelRecord> Play(int lastLevel, int maxTries);
    // The tutorial's two battles and purchases; its records go to `records`.
    void PlayTutorial(std::vector<LevelRecord>& records);
    // Shops and fights the current level until it is won or `maxTries` battles were lost.
    LevelRecord PlayLevel(int maxTries);

    int Level() const { return level_; }

    // The worth of an army in first-level units, what buying it costs at a flat price.
    static int ArmyValue(const Army& army);
    // The mean multiple of a player who always watches the wheel's ad: the arrow turns 10° a
    // frame from 0°, so it stops only on multiples of 10°, each paying its sector's multiple.
    static double WatchedWheelMean();

    const Army& CurrentArmy() const { return army_; }

private:
    void FightUntilPassed(LevelRecord& record, int maxTries);
    void Battle(LevelRecord& record);
    void TutorialBuy(ItemEnum kind, int cell, LevelRecord& record);
    void Shop(LevelRecord& record);
    // Buys one unit of the cheaper kind onto the first empty cell; false when none fits.
    bool BuyCheaper(LevelRecord& record);
    void MergeAllPairs();
    int Price(ItemEnum kind) const;
    bool PersonAtEqualPrices();
    bool HasFirstLevel(ItemEnum kind) const;
    int TopLevel(ItemEnum kind) const;
    LevelRecord& RecordFor(std::vector<LevelRecord>& records) const;

    BattleSimulator* simulator_;
    double wheelMultiplier_;
    std::mt19937 coinToss_;
    Army army_;
    int level_ = 1;
    int64_t coins_ = 0;
    int personIndex_ = 0;
    int dinosaurIndex_ = 0;
};
