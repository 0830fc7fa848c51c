/*
 * Runs the game binary as a child process on small scripts and checks its exit code and what it
 * printed. The fixture gives a test its own temporary folder, and RunHeadless writes the script
 * there and collects the output. Two runs on one data folder stand for quitting and launching
 * again: what the second one sees must have come from the save. The tests expect exit code 0 for a
 * script that went through, 1 for a failed expectation and 2 for a bad script or catalogue.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// An exit code of -1 means that the run did not end with a normal exit.
struct RunResult {
    int exitCode = -1;
    std::string output;
};

// Runs the game binary headless with a script given as text; stdout and stderr together.
RunResult RunHeadless(const fs::path& dataDir, const std::string& script, const std::string& extra = "") {
    // The script lies beside the data folder, not in it, and is named after it: "data" gives
    // "data.rexs". The parent folder must exist already, and a second run on the same data folder
    // overwrites the script.
    const fs::path scriptFile = dataDir.parent_path() / (dataDir.filename().string() + ".rexs");
    // The unnamed stream closes at the end of this statement, so the whole script is on disk
    // before the game starts.
    std::ofstream(scriptFile) << script;
    // The paths are quoted for the shell here, but extra goes in as it is, so the caller must
    // quote any path in it.
    const std::string command = "SDL_VIDEODRIVER=dummy " + std::string(REX_BINARY) +
                                " --headless --frames 10 --data-dir '" + dataDir.string() + "' --script '" +
                                scriptFile.string() + "' " + extra + " 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 4096> buffer{};
    // Reads until the child closes its end, before pclose waits for it: a child with much to print
    // would otherwise block on a full pipe and never exit.
    for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) result.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

class HeadlessRun : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test's name keep tests that run at the same time in separate
        // processes out of each other's saves.
        dir_ = fs::temp_directory_path() / ("rex-run-" + std::to_string(::getpid()) + "-" + info->name());
        // A folder left under the same name would bring an old save into a test that counts on a
        // new one.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

}  // namespace

TEST_F(HeadlessRun, NewSaveStartsAtLevelOneWithNoCoinsAndCoinsPersist) {
    // The state is printed before the coins are set, so this output still shows the new save's 0;
    // the 100 is for the second run to find.
    RunResult first = RunHeadless(dir_ / "data", "state\nset Coin 100\n");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("\"coins\":0"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("\"level\":1"), std::string::npos) << first.output;
    RunResult second = RunHeadless(dir_ / "data", "state\nexpect coins 100\n");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("\"coins\":100"), std::string::npos) << second.output;
}

TEST_F(HeadlessRun, FailedExpectationExitsOneAndSaysWhere) {
    // The failing line is the second, hence ":2:" below, and a new save is at level 1, hence "got
    // 1".
    RunResult run = RunHeadless(dir_ / "data", "frames 2\nexpect level 4\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find(":2: expected level 4, got 1"), std::string::npos) << run.output;
}

TEST_F(HeadlessRun, BadScriptLinesExitTwoWithFileAndLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"frames 1\njump 3\n", ":2: unknown command \"jump\""},
        {"frames many\n", ":1: frames takes a whole number"},
        {"\n# comment\nset Coin\n", ":3: set: wrong number of arguments"},
        {"expect colour red\n", ":1: expect does not know \"colour\""},
    };
    for (const auto& [script, message] : cases) {
        RunResult run = RunHeadless(dir_ / "data", script);
        EXPECT_EQ(run.exitCode, 2) << script;
        EXPECT_NE(run.output.find(message), std::string::npos) << run.output;
    }
}

TEST_F(HeadlessRun, BrokenCatalogueExitsTwoNamingTheFile) {
    const fs::path assets = dir_ / "assets";
    // The test breaks a copy, so the real assets stay as they are for the other tests.
    fs::copy(REX_ASSETS, assets, fs::copy_options::recursive);
    // The name is a number where text is expected, in the first entry of Person, which the message
    // gives as Person[0].Name.
    std::ofstream(assets / "Json" / "PDItemDataJson.json") << R"({"name": "x", "Person": [{"Name": 5}]})";
    RunResult run = RunHeadless(dir_ / "data", "state\n", "--assets '" + assets.string() + "'");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("Json/PDItemDataJson: Person[0].Name"), std::string::npos) << run.output;
}

TEST_F(HeadlessRun, SecondLaunchShowsTheSameBoard) {
    // The purchase puts a Rookie on cell 0 and the drag takes the Hatchling from cell 12 to 7. Of
    // the 300 coins the second run must find 200, so the 100 spent has to be saved along with both
    // cells.
    RunResult first = RunHeadless(dir_ / "data", R"(set Guide 0
set UnlockRookie 1
set Coin 300
until open GamUI 5
click GamUI/ShopButs/shopPersonBut
drag 12 7
expect cell 7 Dinosaur:Hatchling
)");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    RunResult second = RunHeadless(dir_ / "data", R"(until open GamUI 5
expect cell 0 Person:Rookie
expect cell 7 Dinosaur:Hatchling
expect cell 12 Null
expect coins 200
)");
    EXPECT_EQ(second.exitCode, 0) << second.output;
}

TEST_F(HeadlessRun, SavedUnitMissingFromTheCatalogueReadsEmptyAndTheRestComesBack) {
    // The keys are written straight into the save, so a unit that the catalogue lacks gets in.
    // Cell 4 is set as well, to show that the loss of cell 3 does not take its neighbour along.
    RunResult first = RunHeadless(dir_ / "data", R"(set Guide 0
set PlayerItemDataEnum3 Dinosaur
set PlayerItemDataName3 Brontodon
set PlayerItemDataEnum4 Person
set PlayerItemDataName4 Rookie
)");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    RunResult second = RunHeadless(dir_ / "data", R"(until open GamUI 5
expect cell 3 Null
expect cell 4 Person:Rookie
expect cell 12 Dinosaur:Hatchling
)");
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("Brontodon"), std::string::npos) << "the warning names the lost unit";
}

TEST_F(HeadlessRun, ALostBattleKeepsTheLevelAndPaysOnlyTheEarnings) {
    // The board is laid out at start, so the level to lose at is saved in a first run.
    RunResult first = RunHeadless(dir_ / "data", "set Guide 0\nset NowLevel 30\n");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    // The closing "state" prints the "won" flag that is checked below; the script's own lines
    // check that level 30 is kept and that the Hatchling is back on cell 12.
    RunResult second = RunHeadless(dir_ / "data", R"(until open GamUI 5
click GamUI/PlayBut
until battle-over 90
until open TurntableUI 3
expect open TurntableUI/Die
expect closed TurntableUI/Win
wait 2.1
click TurntableUI/CloseBut
expect level 30
expect open GamUI
expect cell 12 Dinosaur:Hatchling
state
)");
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("\"won\":false"), std::string::npos) << second.output;
}

TEST_F(HeadlessRun, ATutorialLeftAtStepFiveResumesThere) {
    // Plays two tutorial battles with a purchase and a drag between them, then ends with the third
    // hint open. The next run must open on the same hint from the save alone.
    RunResult first = RunHeadless(dir_ / "data", R"(until open GuideUI 5
click GuideUI/PlayBut
until battle-over 60
until open TurntableUI 3
wait 2.1
click TurntableUI/CloseBut
click GuideUI/ShopButs/shopPersonBut
drag 12 2
click GuideUI/PlayBut
until battle-over 60
until open TurntableUI 3
wait 2.1
click TurntableUI/CloseBut
expect open GuideUI/Hints/3
)");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    // Cells 2 and 11 hold what the first run dragged and bought; the Hatchling on cell 1 is the
    // one bought here.
    RunResult second = RunHeadless(dir_ / "data", R"(until open GuideUI 5
expect open GuideUI/Hints/3
expect open GuideUI/ShopButs/shopDinosaurBut
expect closed GuideUI/ShopButs/shopPersonBut
click GuideUI/ShopButs/shopDinosaurBut
expect cell 1 Dinosaur:Hatchling
expect cell 2 Dinosaur:Hatchling
expect cell 11 Person:Rookie
)");
    EXPECT_EQ(second.exitCode, 0) << second.output;
}

TEST_F(HeadlessRun, TutorialHintsSpeakTheSystemLanguage) {
    const std::string script = R"(until open GuideUI 5
click GuideUI/PlayBut
until battle-over 60
until open TurntableUI 3
wait 2.1
click TurntableUI/CloseBut
expect open GuideUI/Hints/1
)";
    const std::pair<const char*, const char*> cases[] = {{"English", "Buy a soldier!"},
                                                         {"ChineseSimplified", "购买一名士兵！"}};
    for (const auto& [language, words] : cases) {
        // Each language has its own data folder: on a shared one the second run would resume the
        // tutorial where the first left it, and the steps of the script would no longer fit.
        RunResult run = RunHeadless(dir_ / language, script + "expect text GuideUI/Hints/1/Text " + words + "\n",
                                    std::string("--lang ") + language);
        EXPECT_EQ(run.exitCode, 0) << language << "\n" << run.output;
    }
}
