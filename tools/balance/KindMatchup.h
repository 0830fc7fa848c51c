#pragma once
#include <vector>

#include "app/BattleSimulator.h"

// Armies of one worth built three ways (soldiers only, dinosaurs only, half of each) and
// sent against the same level, to tell whether one kind alone is the one right answer.
class KindMatchup {
public:
    enum class Style { Soldiers, Dinosaurs, Mixed };

    struct Tally {
        int soldiers = 0;
        int dinosaurs = 0;
        int mixed = 0;
        int battles = 0;
    };

    explicit KindMatchup(BattleSimulator& simulator) : simulator_(simulator) {}

    // True when the mixed army won at least a tenth more battles than the better kind alone:
    // a lead of one or two battles is the luck of the sample, not a design a player feels.
    static bool MixedWinsClearly(const Tally& tally);

    // The army of that style worth `value` first-level units: the fewest units that add up to
    // it, at most 15, strongest first; dinosaurs from the front row, soldiers from the back.
    Army Build(Style style, int value) const;
    // Each style fights `level` at every worth of `values`; adds its wins to `tally`.
    void Play(int level, const std::vector<int>& values, Tally& tally);

private:
    BattleSimulator& simulator_;
};
