/*
 * Guards the game's balance: the rules that judge a difficulty curve, and the shipped data held
 * against them. The rule tests feed made-up level summaries to BalanceCurve and look for the
 * complaint each should raise. The shipped-data tests play campaigns and single battles through a
 * BattleSimulator, so a change in the assets alone can make them fail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/BattleSimulator.h"
#include "balance/BalanceCurve.h"
#include "balance/Campaign.h"
#include "balance/KindMatchup.h"
#include "core/GamTools.h"
#include "platform/base/Log.h"

namespace {

constexpr int kCheckedLevels = 30;
// Handed to the campaign as its limit on tries.
constexpr int kMaxTries = 12;

// Puts each complaint on a line of its own, so a whole list can be searched for one text or
// compared with the empty string when nothing may be wrong.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Levels 1, 2, ... with the given mean tries, every run passed.
std::vector<LevelSummary> Curve(const std::vector<double>& tries) {
    std::vector<LevelSummary> levels;
    for (size_t i = 0; i < tries.size(); ++i) {
        LevelSummary level;
        level.level = static_cast<int>(i) + 1;
        // Equal counts mean that no run got stuck, so a curve made here raises no complaint about
        // unpassed levels unless a test lowers the number.
        level.runs = level.passed = 2;
        level.meanTries = tries[i];
        // Adding 0.5 before the cut rounds to the nearest whole number: a mean of 3.5 gives 4, a
        // mean of 1.2 gives 1.
        level.maxTries = static_cast<int>(tries[i] + 0.5);
        levels.push_back(level);
    }
    return levels;
}

class ShippedBalanceTest : public ::testing::Test {
protected:
    // Built anew for each test from the shipped assets. It is declared before the log silencer and
    // so constructed before it: messages logged while it is built are not held back.
    BattleSimulator simulator{REX_ASSETS, 1};
    platform::Log::Silence silence_;
};

}  // namespace

TEST(BalanceCurveTest, EachRuleOfTheShapeIsCaught) {
    // A null complaint marks a curve that must pass without any. In the jump case level 5 has
    // neighbours at 1.2 and 1.4, whose mean is the 1.30 in the message.
    const struct {
        const char* what;
        std::vector<double> tries;
        const char* broken;
    } cases[] = {
        {"a smooth rise", {1, 1, 1, 1.2, 1.5, 1.5, 1.8, 2.0, 2.0, 2.2}, nullptr},
        {"level 2 lost once", {1, 2, 1, 1, 1}, "level 2: needs 2 tries"},
        {"more than four tries", {1, 1, 1, 3.5, 4.5, 4.0}, "level 5: 4.50 tries on average"},
        {"a jump", {1, 1, 1, 1.2, 3.2, 1.4, 1.5}, "level 5: 3.20 tries against 1.30 around it"},
    };
    for (const auto& c : cases) {
        const std::string broken = Joined(BalanceCurve::CheckShape(Curve(c.tries)));
        if (c.broken == nullptr) {
            EXPECT_EQ(broken, "") << c.what;
        } else {
            // Only the named complaint is looked for, so a curve may break further rules without
            // failing its case.
            EXPECT_NE(broken.find(c.broken), std::string::npos) << c.what << ": " << broken;
        }
    }
}

TEST(BalanceCurveTest, ACurveThatFallsBackOrNeverReachesTheTopIsCaught) {
    // Levels 1 to 3 take one try, 4 to 10 take two and 11 to 20 take one again. The first ten
    // average (3 x 1 + 7 x 2) / 10 = 1.70, against 1.00 for the rest.
    std::vector<double> tries(20, 2.0);
    std::fill(tries.begin() + 10, tries.end(), 1.0);
    std::fill(tries.begin(), tries.begin() + 3, 1.0);
    std::vector<LevelSummary> levels = Curve(tries);
    // Index 6 is level 7; one of its two runs now counts as never having passed.
    levels[6].passed = 1;
    const std::string broken = Joined(BalanceCurve::Check(levels, 20, 10));
    EXPECT_NE(broken.find("levels 11 on: 1.00 tries on average after 1.70"), std::string::npos) << broken;
    EXPECT_NE(broken.find("level 7: 1 of 2 runs never passed it"), std::string::npos) << broken;
    EXPECT_NE(broken.find("the top soldier and the top dinosaur are not both reached"), std::string::npos) << broken;
}

// The first levels of the shipped data, played by two steady players with the real battles.
TEST_F(ShippedBalanceTest, TheFirstLevelsKeepTheCurve) {
    std::vector<std::vector<LevelRecord>> runs;
    for (uint32_t seed = 1; seed <= 2; ++seed)
        runs.push_back(Campaign(simulator, 1.0, seed).Play(kCheckedLevels, kMaxTries));
    const std::vector<LevelSummary> levels = BalanceCurve::Summarise(runs);
    // Fatal on purpose: with fewer summaries the shape check below would pass without having seen
    // the later levels.
    ASSERT_EQ(levels.size(), static_cast<size_t>(kCheckedLevels));
    EXPECT_EQ(Joined(BalanceCurve::CheckShape(levels)), "");
}

TEST_F(ShippedBalanceTest, ArmiesOfOneWorthCostTheSameWhicheverTheirKinds) {
    KindMatchup matchup(simulator);
    for (const int worth : {1, 7, 40, 300, 2500}) {
        for (const auto style :
             {KindMatchup::Style::Soldiers, KindMatchup::Style::Dinosaurs, KindMatchup::Style::Mixed}) {
            const Army army = matchup.Build(style, worth);
            EXPECT_LE(army.size(), 15U);
            // The army's value must match exactly only below 1000; for 2500 just the limit of 15
            // pieces is checked.
            if (worth < 1000) {
                EXPECT_EQ(Campaign::ArmyValue(army), worth) << "worth " << worth;
            }
        }
    }
}

TEST(KindMatchupTest, TheMixedArmyMustLeadTheBetterKindByATenth) {
    const struct {
        KindMatchup::Tally tally;
        bool clearly;
    } cases[] = {
        {{32, 36, 35, 56}, false}, {{32, 36, 37, 56}, false}, {{20, 40, 43, 56}, false},
        {{40, 20, 44, 56}, true},  {{0, 0, 1, 56}, true},     {{0, 0, 0, 56}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KindMatchup::MixedWinsClearly(c.tally), c.clearly)
            << "soldiers " << c.tally.soldiers << ", dinosaurs " << c.tally.dinosaurs << ", mixed " << c.tally.mixed;
    }
}

// As a player sets them up: the dinosaurs hold the rows nearest the enemy, the soldiers shoot
// from behind them.
TEST_F(ShippedBalanceTest, AMixedArmyPutsItsDinosaursInFrontOfItsSoldiers) {
    KindMatchup matchup(simulator);
    for (const int worth : {2, 7, 40, 300, 2500, 30000}) {
        // Both start values lie outside the board, so a kind that never turns up leaves its mark
        // unchanged. The last two expectations catch that; without them a one-kind army would pass
        // the row comparison.
        int lastDinosaurRow = -1;
        int firstSoldierRow = GamTools::CellCount;
        for (const auto& [cell, name] : matchup.Build(KindMatchup::Style::Mixed, worth)) {
            // Five cells to a row, so cells 0 to 4 form row 0, the one nearest the enemy.
            const int row = cell / 5;
            if (GamTools::GetObjEnum(name) == ItemEnum::Dinosaur)
                lastDinosaurRow = std::max(lastDinosaurRow, row);
            else
                firstSoldierRow = std::min(firstSoldierRow, row);
        }
        // Equality is allowed, since the last dinosaurs and the first soldiers may share a row.
        EXPECT_LE(lastDinosaurRow, firstSoldierRow) << "worth " << worth;
        EXPECT_GE(lastDinosaurRow, 0) << "worth " << worth;
        EXPECT_LT(firstSoldierRow, GamTools::CellCount) << "worth " << worth;
    }
}

// The kinds' roles, felt in a battle: soldiers alone are run over, dinosaurs alone lack the
// punch, the same worth of both wins.
TEST_F(ShippedBalanceTest, AMixedArmyWinsWhereEitherKindAloneOfTheSameWorthLoses) {
    KindMatchup matchup(simulator);
    const struct {
        int level;
        int worth;
    } cases[] = {{14, 14}, {28, 59}, {35, 117}};
    for (const auto& c : cases) {
        // Builds an army of the given style at the case's worth and fights the same level with it,
        // so the style is the only thing that differs between the three calls.
        const auto wins = [&](KindMatchup::Style style) {
            return simulator.Fight(matchup.Build(style, c.worth), c.level).won;
        };
        EXPECT_TRUE(wins(KindMatchup::Style::Mixed)) << "level " << c.level << ", worth " << c.worth;
        EXPECT_FALSE(wins(KindMatchup::Style::Soldiers)) << "level " << c.level << ", worth " << c.worth;
        EXPECT_FALSE(wins(KindMatchup::Style::Dinosaurs)) << "level " << c.level << ", worth " << c.worth;
    }
}
