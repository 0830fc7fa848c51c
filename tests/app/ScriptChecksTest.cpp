/*
 * Puts the script's sound, haptic and wording checks into known states and compares the message
 * each returns, where an empty one means it passed. A sound or haptic check takes everything
 * recorded since the last one, so the order of calls within a test matters. The wording checks run
 * on the real main screen with its labels blanked, so that labels added by the test decide the
 * result. The last tests read the house ads' labels back and parse the words command.
 */
#include "app/ScriptChecks.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "ads/HouseAd.h"
#include "app/GameProbe.h"
#include "app/HeadlessHost.h"
#include "app/Script.h"
#include "audio/AudioManager.h"
#include "core/VellGameManager.h"
#include "platform/base/Log.h"
#include "platform/device/AudioDevice.h"
#include "platform/device/Haptics.h"
#include "platform/scene/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/GlobalCanvas.h"

namespace {

// The shipped sound table, played through the real manager and device.
class ScriptChecksTest : public ::testing::Test {
protected:
    // The records of sounds and haptics outlive a test. They are cleared after the manager is set
    // up, so each test counts only what it plays itself.
    void SetUp() override {
        platform::Engine::Reset(7);
        AudioManager::Instance().InitAudio();
        platform::AudioDevice::ClearPlayed();
        platform::Haptics::ClearTriggered();
    }
    void TearDown() override {
        platform::AudioDevice::ClearPlayed();
        platform::Haptics::ClearTriggered();
        platform::Engine::Reset(7);
    }

    static void Play(const char* name, int times) {
        for (int i = 0; i < times; ++i) AudioManager::Instance().Play(name);
    }

    const platform::Log::Silence silence_;
};

TEST_F(ScriptChecksTest, ASoundCheckCountsThePlaysSinceTheLastOneAndTakesThem) {
    Play("购买", 2);
    Play("胜利", 1);
    EXPECT_EQ(ScriptChecks::Played("购买", 2), "");
    EXPECT_EQ(ScriptChecks::NotPlayed("胜利"), "") << "the first check took the win as well";
    Play("购买", 1);
    EXPECT_EQ(ScriptChecks::Played("购买", 2), "expected the sound 购买 played 2 times, heard 购买 x1");
    // No count asks for one play or more. That nothing is heard shows that the failed check above
    // took its play too, just as a passing one does.
    EXPECT_EQ(ScriptChecks::Played("失败", std::nullopt), "expected the sound 失败 played, heard nothing");
    // The switch stops the play at the manager, so it leaves nothing in the device's record.
    AudioManager::Instance().isOpen = false;
    Play("购买", 1);
    EXPECT_EQ(ScriptChecks::NotPlayed("购买"), "") << "a switched-off play is not heard";
}

// A name that is not in the table has zero plays at all times, so both checks would pass here if
// they only counted. The blank at the end is enough to make "BG " an unknown name.
TEST_F(ScriptChecksTest, AMisspelledSoundFailsEvenWhereNothingPlayed) {
    EXPECT_EQ(ScriptChecks::NotPlayed("购物"), "there is no sound entry \"购物\"");
    EXPECT_EQ(ScriptChecks::Played("BG ", 0), "there is no sound entry \"BG \"");
}

TEST_F(ScriptChecksTest, AFullRecordNeverPassesACountItMayHaveDropped) {
    const int kept = static_cast<int>(platform::AudioDevice::kKeptPlays);
    // The record drops the first of two buys: it holds one, and "1" would pass on a lie.
    Play("购买", 2);
    // Two buys and 255 wins make 257 plays for 256 places, so the first buy falls out and 1 is
    // left. The check must refuse the count rather than agree with it.
    Play("胜利", kept - 1);
    const std::string exact = ScriptChecks::Played("购买", 1);
    EXPECT_NE(exact.find("the record is full at 256 plays and may have dropped older ones: check sooner"),
              std::string::npos)
        << exact;
    // The loss is dropped altogether.
    Play("失败", 1);
    // One loss and 256 buys overflow the record by one again. A search finds no loss, yet a full
    // record cannot prove there was none.
    Play("购买", kept);
    const std::string none = ScriptChecks::NotPlayed("失败");
    EXPECT_NE(none.find("check sooner"), std::string::npos) << none;
    Play("胜利", 1);
    // The win has dropped out here, but asking only whether a buy was played is still answerable:
    // one found in the record settles it, full or not.
    Play("购买", kept);
    EXPECT_EQ(ScriptChecks::Played("购买", std::nullopt), "") << "a sound found in the record was played";

    for (size_t i = 0; i < platform::Haptics::kKeptTriggers; ++i)
        platform::Haptics::Trigger(platform::HapticKind::Default);
    // Exactly as many triggers as the record keeps, so none was lost. A full record looks the same
    // either way, so even the right count is refused.
    const std::string felt = ScriptChecks::Felt(static_cast<int>(platform::Haptics::kKeptTriggers));
    EXPECT_NE(felt.find("check sooner"), std::string::npos) << felt;
}

// Triggers of different kinds add up to one count, and the failed check takes both, which leaves 0
// for the next one.
TEST_F(ScriptChecksTest, AHapticCheckCountsEveryTriggerSinceTheLastOne) {
    platform::Haptics::Trigger(platform::HapticKind::Default);
    platform::Haptics::Trigger(platform::HapticKind::Selection);
    EXPECT_EQ(ScriptChecks::Felt(1), "expected 1 haptic ticks, felt 2");
    EXPECT_EQ(ScriptChecks::Felt(0), "");
}

// The real main screen with every label of the game blanked, so that only the probes speak
// whatever the screens' own labels say today.
class WordsCheckTest : public ::testing::Test {
protected:
    void Start(const std::string& language = "") {
        dir_ = std::filesystem::temp_directory_path() / ("rex-words-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        LaunchOptions options;
        options.mode = LaunchMode::Headless;
        options.dataDir = dir_;
        options.assetsDir = REX_ASSETS;
        options.language = language;
        host_ = std::make_unique<HeadlessHost>(options);
        // Set before the first frame, so the game finds it when it starts up.
        host_->Session().Store().SetInt("Guide", 0);
        // Gives the main screen up to 600 frames to open, so a start that hangs fails at the check
        // below and does not run forever.
        for (int frame = 0; frame < 600 && !GlobalCanvas::Instance().IsOpen("GamUI"); ++frame) host_->Advance(1);
        ASSERT_TRUE(GlobalCanvas::Instance().IsOpen("GamUI"));
        // Comes once the screen is up, because blanking reaches only the labels that exist at that
        // moment.
        Blank(platform::Engine::Current().Root());
    }
    void TearDown() override {
        // The game goes before its folder, so it is not still using the files when they are
        // removed.
        host_.reset();
        std::filesystem::remove_all(dir_);
    }

    // Walks the whole tree below the object, so labels in the world are emptied along with those
    // of the screens.
    static void Blank(platform::SceneObject& object) {
        if (auto* label = object.GetComponent<platform::Text>()) label->text.clear();
        for (const auto& child : object.Children()) Blank(*child);
    }
    // Adds the RectTransform along with the label, as a label without one is not read as drawn.
    // The returned label lets a test change its text or hide it later.
    static platform::Text& Probe(platform::SceneObject& parent, const std::string& name, const std::string& text) {
        platform::SceneObject& object = parent.CreateChild(name);
        object.AddComponent<platform::RectTransform>();
        platform::Text& label = object.AddComponent<platform::Text>();
        label.text = text;
        return label;
    }
    static platform::SceneObject& MainScreen() { return GlobalCanvas::Instance().UIGameObjects.at("GamUI")->Object(); }

    const platform::Log::Silence silence_;
    std::filesystem::path dir_;
    std::unique_ptr<HeadlessHost> host_;
};

TEST_F(WordsCheckTest, ALabelPassesAsTheTablesWordsANumberOrAUnitNameAndFailsNamedOtherwise) {
    Start();
    platform::Text& probe = Probe(MainScreen(), "Probe", "");
    // The whole label has to match: "LEVEL 4" fits an entry with a number in it while "LEVEL"
    // alone does not, and "Rookies" is no unit's name although it begins with one.
    const std::pair<const char*, bool> cases[] = {
        {"LEVEL 4", true}, {"12,500", true}, {"Rookie", true},   {"Hatchling", true},
        {"Hello", false},  {"LEVEL", false}, {"Rookies", false},
    };
    for (const auto& [text, words] : cases) {
        probe.text = text;
        const std::string failure = ScriptChecks::ShowsWords("GamUI");
        EXPECT_EQ(failure, words ? ""
                                 : "labels on GamUI that are not words of Strings/English:\n  GamUI/Probe: \"" +
                                       std::string(text) + "\"")
            << text;
    }
    // Each stranger stays on one line of the message, its line breaks written out.
    probe.text = "Two\nlines";
    EXPECT_EQ(ScriptChecks::ShowsWords("GamUI"),
              "labels on GamUI that are not words of Strings/English:\n  GamUI/Probe: \"Two\\nlines\"");
}

TEST_F(WordsCheckTest, OnlyDrawnLabelsAreReadAndAWorldLabelCountsOnlyForEverythingShown) {
    Start();
    // Five ways of not being drawn: no opacity, an inactive object, a disabled label, nothing but
    // blanks, and no RectTransform. All but the blank one say "Hello", which would fail if it were
    // read.
    Probe(MainScreen(), "Faded", "Hello").opacity = 0.0f;
    Probe(MainScreen(), "Off", "Hello").Object().SetActive(false);
    Probe(MainScreen(), "Disabled", "Hello").SetEnabled(false);
    Probe(MainScreen(), "Blank", " \n ");
    MainScreen().CreateChild("Bare").AddComponent<platform::Text>().text = "Hello";
    EXPECT_EQ(ScriptChecks::ShowsWords("GamUI"), "");

    // Hangs below the root and not below a screen, so a check of the main screen passes over it
    // although "3 coins" is no entry of the table.
    platform::SceneObject& field = platform::Engine::Current().Root().CreateChild("Field");
    Probe(field, "Earn", "3 coins");
    EXPECT_EQ(ScriptChecks::ShowsWords("GamUI"), "");
    Probe(MainScreen(), "Stranger", "Hi");
    // Everything shown includes the house-ad banner, whose words are not the probes'.
    const std::string everything = ScriptChecks::ShowsWords("");
    // Finding the heading at position 0 means that the message starts with it. The full text is
    // not compared, as the banner's lines are part of it.
    EXPECT_EQ(everything.rfind("labels on the shown screens and the world that are not words of Strings/English:", 0),
              0u)
        << everything;
    // The two strangers must follow each other directly, the screen's label before the world's.
    EXPECT_NE(everything.find("\n  GamUI/Stranger: \"Hi\"\n  Field/Earn: \"3 coins\""), std::string::npos)
        << everything;
    EXPECT_EQ(everything.find("Hello"), std::string::npos) << everything;
    // A closed screen shows no labels, which must not pass for a screen without wrong ones.
    EXPECT_EQ(ScriptChecks::ShowsWords("TurntableUI"),
              "expected the words of TurntableUI: the screen TurntableUI is not open");
}

TEST_F(WordsCheckTest, TheChinesePlayersScreenFailsOnEnglishWords) {
    Start("ChineseSimplified");
    platform::Text& probe = Probe(MainScreen(), "Probe", "第 4 关");
    EXPECT_EQ(ScriptChecks::ShowsWords("GamUI"), "");
    // The same label passes in the English game, so the check goes by the language of this launch.
    probe.text = "LEVEL 4";
    EXPECT_EQ(ScriptChecks::ShowsWords("GamUI"),
              "labels on GamUI that are not words of Strings/ChineseSimplified:\n  GamUI/Probe: \"LEVEL 4\"");
}

TEST_F(WordsCheckTest, TheHouseAdsBannerAndFullScreenAdReadAsTheScreenHouseAd) {
    Start();
    const platform::HouseAdContent content = HouseAd(VellGameManager::Instance().Strings);
    const auto texts = [](const std::string& screen) {
        std::string why;
        std::vector<std::string> read;
        for (const GameProbe::ShownLabel& label :
             GameProbe::ShownLabels(screen, why).value_or(std::vector<GameProbe::ShownLabel>{{"", "none: " + why}})) {
            read.push_back(label.where + " " + label.text);
        }
        return read;
    };
    std::vector<std::string> banner;
    for (const auto& words : content.bannerWords) banner.push_back("HouseAd " + words.text);
    ASSERT_EQ(texts("HouseAd"), banner);

    platform::HouseAdService& ads = host_->Session().Ads();
    ads.SetFill(true);
    ads.LoadInterstitial("probe");
    // Loading takes some frames, so the test lets the game run until the ad is ready, for 600
    // frames at the most.
    for (int frame = 0; frame < 600 && !ads.IsInterstitialReady("probe"); ++frame) host_->Advance(1);
    ads.ShowInterstitial("probe");
    // The expected order is the drawing order: the banner stays and comes first, then the card's
    // words, then the countdown. No frame runs after the ad is shown, so the countdown still
    // stands at 3.
    std::vector<std::string> shown = banner;
    for (const auto& words : content.cardWords) shown.push_back("HouseAd " + words.text);
    shown.push_back("HouseAd " + content.interstitialCountdown(3));
    EXPECT_EQ(texts("HouseAd"), shown);
    const std::vector<std::string> everything = texts("");
    // Has to hold before the next line, which steps back that many labels from the end and would
    // otherwise leave the list.
    ASSERT_GE(everything.size(), shown.size());
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), everything.end() - static_cast<long>(shown.size())))
        << "everything shown ends with the ads, drawn over the rest";
}

TEST(ScriptWordsTest, ExpectWordsTakesAtMostAScreen) {
    // Without a name the command means everything shown, so both forms parse to one command each.
    EXPECT_EQ(Script::Parse("t", "expect words\nexpect words GamUI\n").Commands().size(), 2u);
    EXPECT_THROW(Script::Parse("t", "expect words GamUI Probe\n"), ScriptError);
    EXPECT_THROW(Script::Parse("t", "expect coins\n"), ScriptError) << "only words goes without a value";
}

}  // namespace
