#pragma once
#include <string>
#include <vector>

#include "app/BattleSimulator.h"
#include "core/Leveldata.h"

// Finds each level's computer army against a few steady players: the strongest army of the
// level's shape that they all pass, within the level's target number of tries on average.
// Levels before `firstLevel` (the tutorial's) stay as they are.
class LevelCalibrator {
public:
    struct Plan {
        int firstLevel = 5;
        // Target tries: 1 up to `flatUntil`, rising in a straight line to `peakTries` at
        // `riseUntil`, level from there on.
        int flatUntil = 10;
        int riseUntil = 50;
        double peakTries = 2.5;
        // Steady players of seeds 1, 2, ... that every level is measured against. Near the end
        // their armies part ways (some have the Rex, some not yet): fewer let a level through
        // that a player of another seed cannot pass.
        int players = 12;
        // The share of the strongest passable worth that a level gets: a level meant for the
        // first try needs more room than one that leaves tries to spare (a third of it).
        double margin = 0.9;
        double spareMargin = (1.0 + 2.0 * 0.9) / 3.0;
    };

    LevelCalibrator(BattleSimulator& simulator, Plan plan) : simulator_(simulator), plan_(plan) {}

    // Calibrates every level from plan.firstLevel on, in order; returns the layouts of all levels.
    std::vector<std::vector<Leveldata>> Calibrate();

    // A computer army worth `value` first-level units in the shape of `level`: the number of
    // units and the dinosaurs' share come from the level number, every tenth level is a boss
    // of fewer, stronger units.
    static std::vector<Leveldata> Layout(int level, int value, int topIndex);
    // The layouts file, one placement a line.
    static std::string LayoutsJson(const std::vector<std::vector<Leveldata>>& levels);

private:
    double TargetTries(int level) const;

    BattleSimulator& simulator_;
    Plan plan_;
};
