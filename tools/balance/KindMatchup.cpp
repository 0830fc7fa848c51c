/*
 * Pits soldier, dinosaur and half-and-half armies of equal worth against a level and counts the
 * wins of each. A worth is broken into unit levels, those become catalogue names, and Build places
 * the names on the grid. Play adds the results to a tally that the caller keeps across levels, and
 * MixedWinsClearly judges it at the end.
 */
#include "balance/KindMatchup.h"

#include <algorithm>
#include <array>

#include "core/GamTools.h"

namespace {

// Each row from the centre outward; rows front to back, or back to front for soldiers.
constexpr std::array<int, 15> kFrontFirst = {2, 1, 3, 0, 4, 7, 6, 8, 5, 9, 12, 11, 13, 10, 14};
constexpr std::array<int, 15> kBackFirst = {12, 11, 13, 10, 14, 7, 6, 8, 5, 9, 2, 1, 3, 0, 4};

// Levels (0-based) whose worths 2^level add up to `value`, highest first.
std::vector<int> Decompose(int value, int topLevel) {
    // A worth beyond the top unit repeats that unit: 13 with a top level of 2 gives 2, 2, 2, 0.
    std::vector<int> levels;
    for (int level = topLevel; level >= 0 && value > 0; --level) {
        while (value >= (1 << level)) {
            levels.push_back(level);
            value -= 1 << level;
        }
    }
    return levels;
}

template <typename Records>
std::vector<std::string> Names(const Records& records, int value) {
    std::vector<std::string> names;
    for (const int level : Decompose(value, static_cast<int>(records.size()) - 1))
        names.push_back(records[static_cast<size_t>(level)].Name);
    return names;
}

}  // namespace

Army KindMatchup::Build(Style style, int value) const {
    const PDItemData& catalogue = simulator_.Catalogue();
    // Integer halving leaves the odd unit to the dinosaurs: 13 splits into 6 for soldiers and 7
    // for dinosaurs.
    const int soldierValue = style == Style::Soldiers ? value : style == Style::Mixed ? value / 2 : 0;
    std::vector<std::string> dinosaurs = Names(catalogue.Dinosaur, value - soldierValue);
    std::vector<std::string> soldiers = Names(catalogue.Person, soldierValue);
    // Too many units for the grid: the weakest go, and a mixed army keeps about half the cells
    // for each kind.
    const size_t cells = GamTools::CellCount;
    if (dinosaurs.size() + soldiers.size() > cells) {
        // With 15 cells, dinosaurs that share the grid keep at most 8 and the soldiers get what
        // remains. Both lists run strongest first, so resize cuts the weakest.
        const size_t dinosaurCells = soldiers.empty() ? cells : std::min(dinosaurs.size(), cells / 2 + 1);
        dinosaurs.resize(std::min(dinosaurs.size(), dinosaurCells));
        soldiers.resize(std::min(soldiers.size(), cells - dinosaurs.size()));
    }
    Army army;
    size_t next = 0;
    for (const std::string& name : dinosaurs) army[kFrontFirst[next++]] = name;
    for (const std::string& name : soldiers) {
        const auto free =
            std::find_if(kBackFirst.begin(), kBackFirst.end(), [&](int cell) { return !army.contains(cell); });
        army[*free] = name;
    }
    return army;
}

bool KindMatchup::MixedWinsClearly(const Tally& tally) {
    const int best = std::max(tally.soldiers, tally.dinosaurs);
    // Integers keep the one-tenth limit exact: a best of 20 needs 22. With a best of 0 the first
    // test still demands a win.
    return tally.mixed > best && tally.mixed * 10 >= best * 11;
}

void KindMatchup::Play(int level, const std::vector<int>& values, Tally& tally) {
    for (const int value : values) {
        tally.soldiers += simulator_.Fight(Build(Style::Soldiers, value), level).won ? 1 : 0;
        tally.dinosaurs += simulator_.Fight(Build(Style::Dinosaurs, value), level).won ? 1 : 0;
        tally.mixed += simulator_.Fight(Build(Style::Mixed, value), level).won ? 1 : 0;
        ++tally.battles;
    }
}
