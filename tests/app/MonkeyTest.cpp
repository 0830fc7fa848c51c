/*
 * Plays the whole game headless with a seeded random player, asks after each frame whether a rule
 * is broken, then turns the same checks on games broken by hand. A run starts from an emptied data
 * folder, and each frame goes act, advance, check, so a check sees what the act led to. The board,
 * the screens and the pools are reached through process-wide state, so each run and each
 * hand-broken game builds a host of its own and keeps it while looking at them. The last test
 * replaces the random player with fixed clicks through a battle's end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/HeadlessHost.h"
#include "app/Monkey.h"
#include "app/MonkeyInvariants.h"
#include "board/ItemStandby.h"
#include "board/ObjectPool.h"
#include "board/SceneNowItemData.h"
#include "board/VellSceneManager.h"
#include "core/GamTools.h"
#include "platform/base/Log.h"
#include "platform/data/Template.h"
#include "platform/save/KeyValueStore.h"
#include "ui/GlobalCanvas.h"
#include "ui/ScreenSessionFixture.h"

namespace {

namespace fs = std::filesystem;

// Long enough, on the shipped game, to get through the tutorial and reach every screen.
constexpr int kShortRunFrames = 15000;
// The hand-broken games start from this seed too, so they begin on the same fresh install as the
// default run.
constexpr uint32_t kShortRunSeed = 1;
constexpr std::array<const char*, 8> kScreens = {"BootUI",      "GuideUI",    "GamUI",     "ComUI",
                                                 "TurntableUI", "ItemShowUI", "InstallUI", "UnlockUI"};

// A whole number from the environment, for the long run of scripts/monkey-run.
long long FromEnvironment(const char* name, long long fallback) {
    // An unset and an empty variable both give the fallback.
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atoll(text) : fallback;
}

// An empty `broken` means the rules held to the end; otherwise `frames` is the frame that broke
// one. `lastPoolGrowth` stays 0 if the pool size never changed from 0.
struct MonkeyReport {
    int frames = 0;
    int battles = 0;
    std::string broken;
    std::string screensSeen;
    size_t screensSeenCount = 0;
    size_t poolSize = 0;
    int lastPoolGrowth = 0;
};

class MonkeyTest : public ::testing::Test {
protected:
    // The process id in the folder name keeps test programs running side by side apart. The
    // template cache and the log outlive a test, so they are emptied for the next one.
    void SetUp() override {
        data_ = fs::temp_directory_path() / ("rex-monkey-" + std::to_string(::getpid()));
        fs::remove_all(data_);
        platform::Templates::ClearCache();
        platform::Log::Clear();
    }
    void TearDown() override { fs::remove_all(data_); }

    // A fresh install with house ads filling; the board is built on its first frame.
    std::unique_ptr<HeadlessHost> Start(uint32_t seed) {
        // Needed although SetUp clears the folder: a test may start several games in a row, and
        // each would otherwise go on from the save of the one before.
        fs::remove_all(data_);
        LaunchOptions options;
        options.mode = LaunchMode::Headless;
        options.dataDir = data_;
        options.assetsDir = REX_ASSETS;
        options.seed = seed;
        auto host = std::make_unique<HeadlessHost>(options);
        host->Session().Ads().SetFill(true);
        host->Advance(1);
        return host;
    }

    // A fresh install played by the monkey for `frames` frames, checked after every frame;
    // stops at the first broken rule.
    MonkeyReport Run(uint32_t seed, int frames) {
        // One seed feeds both the game and the monkey, so the seed and frame in a failure message
        // say which run to repeat.
        const std::unique_ptr<HeadlessHost> host = Start(seed);
        Monkey monkey(seed);
        MonkeyInvariants invariants;
        MonkeyReport report;
        std::array<bool, kScreens.size()> seen{};
        bool wasFighting = false;
        // Start has already run frame 1, so the loop counts on from there: with `frames` at 1600
        // the monkey acts 1599 times, and with 1 it does not act at all.
        report.frames = 1;
        while (report.frames < frames && report.broken.empty()) {
            ++report.frames;
            monkey.Act(host->Session());
            host->Advance(1);
            report.broken = invariants.Check();
            const bool fighting = VellSceneManager::Instance().isCombat;
            // Counts the frames where a battle begins, not those where one runs: no, yes, yes, no,
            // yes makes 2 battles.
            if (fighting && !wasFighting) ++report.battles;
            wasFighting = fighting;
            // A screen counts once it has been open at the end of one frame, and closing does not
            // take that back.
            for (size_t i = 0; i < kScreens.size(); ++i)
                seen[i] = seen[i] || GlobalCanvas::Instance().IsOpen(kScreens[i]);
            // Remembers the last change rather than the total growth: pools that last grow at
            // frame 900 are reported as so many objects since frame 900, which shows how long they
            // have been steady.
            if (const size_t size = MonkeyInvariants::PoolSize(); size != report.poolSize) {
                report.poolSize = size;
                report.lastPoolGrowth = report.frames;
            }
        }
        for (size_t i = 0; i < kScreens.size(); ++i) {
            report.screensSeenCount += seen[i] ? 1 : 0;
            if (seen[i]) report.screensSeen += std::string(report.screensSeen.empty() ? "" : " ") + kScreens[i];
        }
        return report;
    }

private:
    fs::path data_;
};

std::ostream& operator<<(std::ostream& out, const MonkeyReport& report) {
    return out << report.frames << " frames run, " << report.battles << " battles played, pools at " << report.poolSize
               << " objects since frame " << report.lastPoolGrowth << ", screens seen: " << report.screensSeen;
}

// Adds nothing to the fixture but a suite name of its own.
class SettingsAtTheBattleEndTest : public ScreenSessionFixture {};

}  // namespace

// The short run of `make test`; scripts/monkey-run sets a longer one through the environment.
TEST_F(MonkeyTest, RandomPlayKeepsEveryUnitInOnePlaceTheSaveInStepAndThePoolsBounded) {
    const auto seed = static_cast<uint32_t>(FromEnvironment("REX_MONKEY_SEED", kShortRunSeed));
    const auto frames = static_cast<int>(FromEnvironment("REX_MONKEY_FRAMES", kShortRunFrames));
    const MonkeyReport report = Run(seed, frames);
    std::cout << "monkey seed " << seed << ": " << report << "\n";
    EXPECT_EQ(report.broken, "") << "seed " << seed << ", frame " << report.frames;
    // A run of the default length or longer has also played through the tutorial to every screen.
    if (frames >= kShortRunFrames) {
        // Two battles at the least, so the checks have also seen a battle begin after an earlier
        // one ended.
        EXPECT_GT(report.battles, 1);
        EXPECT_EQ(report.screensSeenCount, kScreens.size()) << "the monkey missed screens";
    }
}

// The checks are only worth the run if they see a fault: each case breaks one rule by hand.
TEST_F(MonkeyTest, InvariantsReportEachKindOfBrokenGame) {
    // `reported` is only a part of the expected message, as the rest may name units or cells.
    struct Sabotage {
        const char* what;
        // Gets the checks that have seen the game so far, for a fault that spans two frames.
        std::function<void(SceneNowItemData& starter, MonkeyInvariants& invariants)> breakIt;
        const char* reported;
    };
    const Sabotage sabotages[] = {
        {"a unit taken from the pool and put nowhere",
         [](SceneNowItemData& starter, MonkeyInvariants&) { ObjectPool::GetObj(*starter.Name); }, "in 0 places"},
        {"one unit on two cells",
         [](SceneNowItemData& starter, MonkeyInvariants&) {
             // Cell 0 is handed the unit that cell 12 still holds. The report comes from the
             // unit's own link, which can agree with only one of the two cells.
             GamTools::sceneNowItemDatas[0]->SetData(starter.ItemStandby());
         },
         "whose cell link names another cell"},
        {"a new unit made beside a resting one",
         [](SceneNowItemData& starter, MonkeyInvariants& invariants) {
             // The fault needs two looks: this unit goes to rest and the extra check notes it,
             // then LoadObj makes a new one while it rests. Without the check in between, no
             // earlier frame would be on record with a resting unit.
             ObjectPool::GetObj(*starter.Name).GetComponent<ItemStandby>()->WaitRecycle();
             invariants.Check();
             VellSceneManager::Instance().SetNewOBj(*GamTools::sceneNowItemDatas[0],
                                                    ObjectPool::LoadObj(starter.itemEnum, *starter.Name), true);
         },
         "while another one rested"},
        {"a player cell the save does not know",
         [](SceneNowItemData& starter, MonkeyInvariants&) {
             GamTools::SetPlayerItemData(0, starter.itemEnum, starter.Name);
         },
         "but the save says"},
        {"negative coins", [](SceneNowItemData&, MonkeyInvariants&) { GamTools::SetCoinValue(-1); },
         "the coins are -1"},
        {"the battle screen between battles",
         [](SceneNowItemData&, MonkeyInvariants&) { GlobalCanvas::Instance().OpenUI("ComUI", UILayer::Middle); },
         "the battle screen shows with no battle running"},
        {"the board locked after the tutorial with nothing over it",
         [](SceneNowItemData&, MonkeyInvariants&) {
             // The tutorial is marked as done first, because a tutorial step may lock the board
             // and the lock alone would then break no rule.
             GamTools::Store().SetInt(GamTools::GuideKey, 0);
             VellSceneManager::Instance().isRay = true;
         },
         "the board is locked"},
    };
    for (const Sabotage& sabotage : sabotages) {
        // Each case gets its own game and its own checks, so neither the last fault nor the
        // resting units remembered from it can cause the next report.
        const std::unique_ptr<HeadlessHost> host = Start(kShortRunSeed);
        MonkeyInvariants invariants;
        // A clean result here ties the later message to the sabotage, and gives the checks a frame
        // before to compare with.
        ASSERT_EQ(invariants.Check(), "") << "a fresh install";
        SceneNowItemData& starter = *GamTools::sceneNowItemDatas[12];
        // Stops the test before a case uses the starter's unit or name on an empty cell.
        ASSERT_NE(starter.ItemStandby(), nullptr) << "a fresh install starts with a unit on cell 12";
        sabotage.breakIt(starter, invariants);
        // The fault has to last through one frame of play, since the checks look at the game
        // between frames just as in a monkey run.
        host->Advance(1);
        EXPECT_THAT(invariants.Check(), ::testing::HasSubstr(sabotage.reported)) << sabotage.what;
    }
}

// Seeds on which the monkey once broke a rule, each run past the frame where it broke.
TEST_F(MonkeyTest, EarlierFindingsStayMended) {
    struct Finding {
        uint32_t seed;
        int frames;
        const char* what;
    };
    const Finding findings[] = {
        {3, 1600, "settings left open at a battle's end brought the battle screen back over the tutorial"},
    };
    for (const Finding& finding : findings) {
        const MonkeyReport report = Run(finding.seed, finding.frames);
        EXPECT_EQ(report.broken, "") << finding.what << "; seed " << finding.seed << ", frame " << report.frames;
    }
}

TEST_F(SettingsAtTheBattleEndTest, CloseWithTheBattleScreenAndLeaveTheMainScreenInFront) {
    Boot();
    Click("GamUI/PlayBut");
    Click("ComUI/InstallBut");
    ASSERT_TRUE(GlobalCanvas::Instance().IsOpen("InstallUI"));

    // The wheel opening is the sign that the battle is over. The settings were opened during the
    // battle and nothing here closes them, so the end of the battle has to.
    ASSERT_TRUE(AdvanceUntilOpen("TurntableUI", 60.0f));
    EXPECT_FALSE(GlobalCanvas::Instance().IsOpen("InstallUI"));
    EXPECT_FALSE(VellSceneManager::Instance().isRay) << "the board stays locked behind the wheel";

    AdvanceSeconds(2.0f);
    Click("TurntableUI/CloseBut");
    // Compares the whole list, so a battle or settings screen left open behind the main one fails
    // as well.
    EXPECT_EQ(GlobalCanvas::Instance().OpenScreens(), std::vector<std::string>{"GamUI"});
}
