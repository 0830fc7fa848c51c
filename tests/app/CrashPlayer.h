#pragma once
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

class HeadlessHost;

// The player of the crash test's child process: random buys, drags, sales, battles and the wheel
// through the script host, with house ads on, forever. Before each action it writes
// "do <action>", after it the state line, both flushed, so whoever kills it knows what was
// saved and what may be half done. On the wheel it writes "pays N" for each payout it asks for.
class CrashPlayer {
public:
    CrashPlayer(HeadlessHost& host, std::ostream& out, uint32_t seed);

    // Skips the tutorial and gives coins on a new save, reads the launch's notices and
    // reaches the main screen, then writes the state. False, after writing why, when a step failed.
    bool Start();
    // One random action followed by the state; false, after writing why, when it failed.
    bool Act();

private:
    bool Run(const std::string& commands);
    // Plays on until no ad covers the screen and no notice or announcement waits to be closed.
    bool Settle();
    // One JSON line: the state report with what the save holds of the wheel and the prices,
    // and the base payout the open wheel shows.
    void ReportState();
    bool Buy();
    // A unit dropped on the sell zone.
    bool Sell();
    bool Battle();
    bool CloseWheel();
    bool WatchWheelAd();
    void Pays(int32_t multiplier);
    std::string RandomDrag();
    std::vector<int> OccupiedCells() const;

    HeadlessHost& host_;
    std::ostream& out_;
    std::mt19937 random_;
};
