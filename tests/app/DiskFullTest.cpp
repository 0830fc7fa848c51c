/*
 * Plays the headless game through script commands on a disk that is made full and freed again, and
 * checks that an action that could not be saved is undone on screen, on the board and in the save.
 * The tests lay out a state, fill the disk, act, compare, free the disk and act again, and most
 * end with a second launch on the same folder. Filling is a process-wide switch and not part of a
 * host, so it must come after the setup writes and be lifted before a save is expected to work. A
 * host's block ends before the next host opens the folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/GameProbe.h"
#include "app/HeadlessHost.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "board/VellSceneManager.h"
#include "core/GamTools.h"
#include "core/VellGameManager.h"
#include "platform/base/Log.h"
#include "platform/save/FailingDiskVfs.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"
#include "ui/GamUI.h"
#include "ui/GlobalCanvas.h"
#include "ui/ItemShowUI.h"
#include "ui/SaveNoticeUI.h"

namespace {

namespace fs = std::filesystem;

// Has to cover each purchase the tests make: with too few coins the shop gives the unit through a
// rewarded ad, and checks such as coins below kStartCoins would fail.
constexpr int kStartCoins = 5000;

// The game played through the pointer on a data folder whose disk the test fills and frees.
class DiskFull : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name together keep runs side by side, and the tests of one
        // run, out of each other's saves. The removal below clears what an earlier process with
        // the same id may have left.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / ("rex-diskfull-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir_);
    }
    void TearDown() override {
        // A fatal assertion can end a test while the disk is full, as the battle's can, and the
        // switch would then stay on for the next test in this process.
        FailingDiskVfs::Free();
        fs::remove_all(dir_);
    }

    // Each launch of a test takes these same options, so a second host finds the save the first
    // one left.
    LaunchOptions Options() const {
        LaunchOptions options;
        options.mode = LaunchMode::Headless;
        options.dataDir = dir_ / "data";
        options.assetsDir = REX_ASSETS;
        options.seed = 7;
        return options;
    }

    // Past the tutorial with coins to spend, on the main screen.
    static void StartPlaying(HeadlessHost& host) {
        // The keys are set before the first Play, so the start-up already finds them. GuideKey 0
        // means the tutorial is done; it is nonzero until the last merge is saved.
        platform::KeyValueStore& store = host.Session().Store();
        store.SetInt(GamTools::GuideKey, 0);
        store.SetInt(GamTools::CoinKey, kStartCoins);
        Play(host, "until open GamUI 10\n");
    }

    // Runs script commands; a failed one fails the test with what the runner said. A unit
    // reached for the first time is announced: the player closes the announcement.
    static void Play(HeadlessHost& host, const std::string& commands) {
        // Cleared so that a failure prints only this call's lines. A Log::Contains after Play
        // therefore sees nothing from earlier calls.
        platform::Log::Clear();
        std::ostringstream out;
        // FAIL returns from Play alone: the test is marked failed but its next steps still run.
        if (ScriptRunner(host, out).Run(Script::Parse("disk-full", commands)) != 0) {
            for (const platform::LogLine& line : platform::Log::Lines()) out << line.text << "\n";
            FAIL() << out.str();
        }
        // Looked at only after all the commands have run, so an announcement raised midway is
        // still open for the later ones. The nested call repeats this for one that follows
        // another.
        if (GameProbe::IsOpen("UnlockUI")) Play(host, "click UnlockUI/CloseBut\n");
    }

    // A label of the main screen as drawn.
    static std::string MainScreenText(const char* path) {
        // A missing screen or label gives a text naming the path, so the comparison fails readably
        // instead of crashing. The object at the path must carry a Text.
        GamUI* screen = GlobalCanvas::Instance().FindUI<GamUI>("GamUI", UILayer::Middle);
        platform::SceneObject* label = screen != nullptr ? screen->Object().Find(path) : nullptr;
        return label != nullptr ? label->GetComponent<platform::Text>()->text : "(no label " + std::string(path) + ")";
    }

    // Whether the collection hides the soldier `name` as not reached yet.
    static bool CollectionMasks(const std::string& name) {
        ItemShowUI* collection = GlobalCanvas::Instance().FindUI<ItemShowUI>("ItemShowUI", UILayer::Middle);
        if (collection == nullptr) {
            ADD_FAILURE() << "no collection screen";
            return false;
        }
        // The name must be a key of the collection, since at() throws for an unknown one.
        return collection->PersonKeyValue.at(name).Mask->ActiveSelf();
    }

    // The main screen shows the coins and the soldier's price that the save holds.
    static void ExpectSavedCoinsAndPrice() {
        // This shows only that the labels agree with GamTools at this moment. The amount itself is
        // pinned by the "expect coins" commands, whose number is taken before the disk fills.
        EXPECT_EQ(MainScreenText("Coin/Label"), std::to_string(GamTools::Coin()));
        EXPECT_EQ(MainScreenText("ShopButs/shopPersonBut/Price"), std::to_string(GamTools::ShopPersonCoin()));
    }

    fs::path dir_;
    platform::Log::Silence silence_;
};

}  // namespace

TEST_F(DiskFull, BuysAndDragsThatCannotBeSavedAreUndoneToldOnceAndPlayGoesOnWhenThereIsRoom) {
    std::string merged;
    int coins = 0;
    {
        HeadlessHost host(Options());
        StartPlaying(host);
        // Without a merge for Rookie the "?" matches no cell, so the later cell check fails.
        merged = GamTools::GetUpGradeObjName("Rookie").value_or("?");
        // A purchase lands on the first empty cell, so these fill cells 0 and 1 and the next one
        // would go to cell 2.
        for (int unit = 0; unit < 2; ++unit) Play(host, "click GamUI/ShopButs/shopPersonBut\n");
        const std::string savedCoins = "expect coins " + std::to_string(GamTools::Coin()) + "\n";

        FailingDiskVfs::Fill();
        Play(host, "click GamUI/ShopButs/shopPersonBut\nexpect cell 2 Null\n" + savedCoins);
        ExpectSavedCoinsAndPrice();
        // This is SQLite's message for SQLITE_FULL, so the purchase failed for lack of room and
        // not for another reason. It must be checked before the next Play clears the log.
        EXPECT_TRUE(platform::Log::Contains("database or disk is full"));
        EXPECT_TRUE(GameProbe::IsOpen("SaveNoticeUI")) << "the player is told at once that the game cannot save";
        EXPECT_EQ(GlobalCanvas::Instance().FindUI<SaveNoticeUI>("SaveNoticeUI", UILayer::Top)->Title->text,
                  "CANNOT SAVE");
        // The expectation above does not stop the test, so the click is guarded to avoid a second
        // failure about a missing button.
        if (GameProbe::IsOpen("SaveNoticeUI")) Play(host, "click SaveNoticeUI/BG/CloseBut\n");
        // A move, a merge and a purchase are refused in turn. Both drags start at cell 0, so the
        // second is a merge only if the first put its unit back.
        Play(host,
             "drag 0 5\n"
             "expect cell 0 Person:Rookie\nexpect cell 5 Null\n"
             "drag 0 1\n"
             "expect cell 0 Person:Rookie\nexpect cell 1 Person:Rookie\n"
             "expect closed UnlockUI\n"
             "click GamUI/ShopButs/shopPersonBut\n"
             "expect cell 2 Null\n" +
                 savedCoins);
        ExpectSavedCoinsAndPrice();
        EXPECT_TRUE(CollectionMasks(merged)) << "the merge that would have reached it was not saved";
        EXPECT_FALSE(GameProbe::IsOpen("SaveNoticeUI")) << "a run of failed saves is told once";

        FailingDiskVfs::Free();
        // The purchase comes before the merge on purpose: the merge empties cell 0, and a later
        // purchase would land there instead of on cell 2.
        Play(host,
             "click GamUI/ShopButs/shopPersonBut\n"
             "expect cell 2 Person:Rookie\n"
             "drag 0 1\n"
             "expect cell 0 Null\nexpect cell 1 Person:" +
                 merged + "\n");
        EXPECT_FALSE(GameProbe::IsOpen("SaveNoticeUI"));
        EXPECT_FALSE(CollectionMasks(merged));
        ExpectSavedCoinsAndPrice();
        coins = GamTools::Coin();
    }
    // Only a new launch shows that the purchases and the merge reached the disk, and not just the
    // running game.
    HeadlessHost relaunched(Options());
    Play(relaunched,
         "until open GamUI 10\nexpect closed SaveNoticeUI\n"
         "expect cell 0 Null\nexpect cell 1 Person:" +
             merged +
             "\nexpect cell 2 Person:Rookie\n"
             "expect coins " +
             std::to_string(coins) + "\n");
    ExpectSavedCoinsAndPrice();
}

// A won battle raises the level in the commit that ends it; the wheel pays when it closes.
TEST_F(DiskFull, ABattleWonOnAFullDiskKeepsTheSavedLevelAndCoins) {
    std::string dinosaur;
    {
        HeadlessHost host(Options());
        StartPlaying(host);
        // The shop sells the first dinosaur of the list. It lands on cell 1, after the soldier on
        // cell 0.
        dinosaur = "Dinosaur:" + VellGameManager::Instance().pDItemData.Dinosaur.front().Name;
        Play(host, "click GamUI/ShopButs/shopPersonBut\n");
        Play(host, "click GamUI/ShopButs/shopDinosaurBut\n");
        const std::string savedCoins = "expect coins " + std::to_string(GamTools::Coin()) + "\n";

        FailingDiskVfs::Fill();
        Play(host, "click GamUI/PlayBut\nuntil battle-over 120\n");
        // Fatal because a lost battle also leaves level 1, and the checks below would then pass
        // without testing anything.
        ASSERT_TRUE(VellSceneManager::Instance().isWin) << "the army of three beats level 1";
        Play(host, "until open TurntableUI 5\n");
        EXPECT_TRUE(GameProbe::IsOpen("SaveNoticeUI")) << "the player is told at once that the game cannot save";
        if (GameProbe::IsOpen("SaveNoticeUI")) Play(host, "click SaveNoticeUI/BG/CloseBut\n");
        // Closing the wheel is a second save that fails. The win would have made the level 2 and
        // the payout would have raised the coins; neither may remain, and the notice must not come
        // back.
        Play(host,
             "wait 2.1\n"
             "click TurntableUI/CloseBut\n"
             "until open GamUI 5\n"
             "expect closed SaveNoticeUI\n"
             "expect level 1\n"
             "expect cell 0 Person:Rookie\nexpect cell 1 " +
                 dinosaur + "\n" + savedCoins);
        EXPECT_EQ(MainScreenText("Text"), "LEVEL 1");
        ExpectSavedCoinsAndPrice();

        FailingDiskVfs::Free();
        Play(host, "click GamUI/ShopButs/shopPersonBut\nexpect cell 2 Person:Rookie\n");
    }
    HeadlessHost relaunched(Options());
    // Still level 1 after a successful purchase: that later commit must not carry the unsaved win
    // along with it.
    Play(relaunched, "until open GamUI 10\nexpect level 1\nexpect cell 0 Person:Rookie\nexpect cell 1 " + dinosaur +
                         "\nexpect cell 2 Person:Rookie\n");
}

// A step whose save failed is shown again as the save holds it, whatever its end had shown.
TEST_F(DiskFull, TutorialStepsOnAFullDiskAreOfferedAgainAndGoThroughOnceThereIsRoom) {
    int coins = 0;
    {
        HeadlessHost host(Options());
        platform::KeyValueStore& store = host.Session().Store();
        // Step 2 waits for the soldier's purchase, which fills cell 11 and leads to step 3. Step 3
        // waits for the dinosaur to be dragged from cell 12 to cell 2 and leads to step 4.
        store.SetInt(GamTools::GuidePlanKey, 2);
        store.SetInt(GamTools::CoinKey, kStartCoins);
        Play(host, "until open GuideUI 10\n");

        FailingDiskVfs::Fill();
        // The buy button still open and hint 2, which belongs to step 3, still closed show that
        // the screen went back to step 2 with the save.
        Play(host,
             "click GuideUI/ShopButs/shopPersonBut\n"
             "expect cell 11 Null\n"
             "expect coins " +
                 std::to_string(kStartCoins) +
                 "\n"
                 "expect open GuideUI/ShopButs/shopPersonBut\n"
                 "expect closed GuideUI/Hints/2\n");
        EXPECT_EQ(store.GetInt(GamTools::GuidePlanKey, 0), 2);
        EXPECT_TRUE(GameProbe::IsOpen("SaveNoticeUI")) << "the player is told at once that the game cannot save";
        if (GameProbe::IsOpen("SaveNoticeUI")) Play(host, "click SaveNoticeUI/BG/CloseBut\n");

        FailingDiskVfs::Free();
        Play(host, "click GuideUI/ShopButs/shopPersonBut\nexpect cell 11 Person:Rookie\n");
        EXPECT_EQ(store.GetInt(GamTools::GuidePlanKey, 0), 3);
        // Taken before the drag, which costs nothing, so the relaunch must show this same amount.
        coins = GamTools::Coin();
        EXPECT_LT(coins, kStartCoins);

        FailingDiskVfs::Fill();
        const std::string dinosaur = "Dinosaur:" + VellGameManager::Instance().pDItemData.Dinosaur.front().Name;
        Play(host,
             "drag 12 2\n"
             "expect cell 12 " +
                 dinosaur +
                 "\nexpect cell 2 Null\n"
                 "expect open GuideUI/Hints/2\nexpect closed GuideUI/PlayBut\n");
        EXPECT_EQ(store.GetInt(GamTools::GuidePlanKey, 0), 3);
        // Nothing is asked of the notice in this second spell of a full disk; it is closed if it
        // is up.
        if (GameProbe::IsOpen("SaveNoticeUI")) Play(host, "click SaveNoticeUI/BG/CloseBut\n");

        FailingDiskVfs::Free();
        Play(host, "drag 12 2\nexpect cell 2 " + dinosaur + "\nexpect open GuideUI/PlayBut\n");
        EXPECT_EQ(store.GetInt(GamTools::GuidePlanKey, 0), 4);
    }
    HeadlessHost relaunched(Options());
    Play(relaunched, "until open GuideUI 10\nexpect cell 11 Person:Rookie\nexpect cell 12 Null\nexpect coins " +
                         std::to_string(coins) + "\n");
    EXPECT_EQ(relaunched.Session().Store().GetInt(GamTools::GuidePlanKey, 0), 4);
}

// The tutorial's last merge hands over to the main screen before its save is committed.
TEST_F(DiskFull, TheTutorialsLastMergeOnAFullDiskLeavesTheTutorialAtThatStep) {
    std::string dinosaur;
    {
        // The army a player has at the last step, laid out by the next launch.
        HeadlessHost setUp(Options());
        // This host plays no commands: it only writes the state, and the next launch builds its
        // board from it. Two equal dinosaurs on cells 1 and 2 are what the last merge needs.
        setUp.Session().Store().SetInt(GamTools::GuidePlanKey, 6);
        dinosaur = VellGameManager::Instance().pDItemData.Dinosaur.front().Name;
        for (int cell : {1, 2}) GamTools::SetPlayerItemData(cell, ItemEnum::Dinosaur, dinosaur);
        GamTools::SetPlayerItemData(11, ItemEnum::Person, "Rookie");
    }
    HeadlessHost host(Options());
    platform::KeyValueStore& store = host.Session().Store();
    Play(host, "until open GuideUI 10\n");

    FailingDiskVfs::Fill();
    // The main screen may already have been opened when the commit fails, so it has to be closed
    // again and the tutorial brought back with its hint and both dinosaurs.
    Play(host,
         "drag 1 2\n"
         "expect cell 1 Dinosaur:" +
             dinosaur + "\nexpect cell 2 Dinosaur:" + dinosaur +
             "\n"
             "expect open GuideUI/Hints/4\nexpect closed GamUI\n");
    // The fallback of 1 reads an absent key as unfinished, so the final check for 0 passes only if
    // the value was really stored.
    EXPECT_NE(store.GetInt(GamTools::GuideKey, 1), 0) << "the save holds the tutorial unfinished";
    if (GameProbe::IsOpen("SaveNoticeUI")) Play(host, "click SaveNoticeUI/BG/CloseBut\n");

    FailingDiskVfs::Free();
    // The same drag must work again, which shows that the restored step takes input and is not
    // just drawn.
    Play(host, "drag 1 2\nexpect cell 1 Null\nexpect open GamUI\nexpect closed GuideUI\n");
    EXPECT_EQ(store.GetInt(GamTools::GuideKey, 1), 0);
}
