#pragma once
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

class HeadlessHost;

// The player of the crash test's child process: random buys, drags and battles through the
// script host, forever. Before each action it writes "do <action>", after it the `state`
// line, both flushed, so whoever kills it knows what was done and what may be half done.
class CrashPlayer {
public:
    CrashPlayer(HeadlessHost& host, std::ostream& out, uint32_t seed);

    // Skips the tutorial and gives coins on a new save, then reaches the main screen.
    // False, after writing why, when a step failed.
    bool Start();
    // One random action followed by the state; false, after writing why, when it failed.
    bool Act();

private:
    bool Run(const std::string& commands);
    std::string RandomDrag();
    std::vector<int> OccupiedCells() const;

    HeadlessHost& host_;
    std::ostream& out_;
    std::mt19937 random_;
};
