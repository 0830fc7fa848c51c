#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/PointerDriver.h"

class HeadlessHost;

// One battle as the player saw it, from Play to the wheel's close button.
struct BattleRecord {
    // Counted from 1, separately for the tutorial's battles and the ones after it.
    int number = 0;
    bool tutorial = false;
    int level = 0;
    bool won = false;
    // What the wheel paid for this battle.
    int earned = 0;
    int coinsAfter = 0;
};

// A simple player: follows the tutorial's hints, then merges every equal pair, buys the
// cheaper unit while it can pay, presses Play and closes the wheel. Every gesture goes
// through the pointer onto the widgets and units the player sees.
class AutoPlayer {
public:
    using BattleListener = std::function<void(const BattleRecord&)>;

    // With `screenshots`, one PNG per battle is written there, mid-battle.
    AutoPlayer(HeadlessHost& host, std::optional<std::filesystem::path> screenshots);

    // Plays until the tutorial is done and `battles` battles after it are over, telling
    // `onBattle` of each finished battle. Empty, or why it stopped: what was open when the
    // game stood still too long, or a screenshot that could not be written.
    std::string Play(int battles, const BattleListener& onBattle);

private:
    // One decision: a gesture, or one frame of waiting.
    void Act();
    void FollowTutorialHint();
    void PlayMainScreen();
    void CloseWheel();
    // Drags a movable unit onto an equal one that can still be upgraded; false when none.
    bool MergeOnePair();
    // Drags the first movable unit that is elsewhere onto `cell`.
    void MoveAUnitTo(int cell);
    // Buys the cheaper kind the coins pay for; false when they pay for neither or the grid is full.
    bool BuyOne();
    // Notes a battle's start (kind, number, level) and takes its picture when it is due.
    void WatchBattle();
    // Empty while the game moves on; else what is open and for how long nothing changed.
    std::string Stuck();
    double GameSeconds() const;

    HeadlessHost& host_;
    PointerDriver pointer_;
    std::optional<std::filesystem::path> screenshots_;
    const BattleListener* onBattle_ = nullptr;
    BattleRecord current_;
    // Battles begun, counted apart for the tutorial and after it.
    int tutorialBattles_ = 0;
    int startedBattles_ = 0;
    // Battles after the tutorial that the wheel has paid for.
    int finished_ = 0;
    bool inBattle_ = false;
    std::optional<double> screenshotDue_;
    std::string failure_;
    // What the player sees (open screens, battle state) and since when it has not changed.
    std::string scene_;
    double sceneSince_ = 0.0;
};
