/*
 * Runs the sound manager against a temporary asset folder that holds one shipped WAV and a small
 * table, so names, volumes and order are known exactly. The fixture builds the folder, points the
 * resource root at it and resets the engine; the test then starts the manager, which reads the
 * table. Results are read back from the device's list of played sounds, its source states and the
 * log. These outlive a single test, so setup clears the list and the log. The last test switches
 * to the shipped assets to check the real table.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/AudioData.h"
#include "audio/AudioManager.h"
#include "platform/base/Log.h"
#include "platform/data/JsonReader.h"
#include "platform/data/Resources.h"
#include "platform/device/AudioDevice.h"
#include "platform/scene/Engine.h"

namespace {

namespace fs = std::filesystem;
using platform::AudioDevice;

// A table of our own over one shipped clip: two entries share a name, one loops, one names a
// mixer group.
constexpr const char* kTable = R"({"sounds": [
  {"name": "tick", "clip": "Audio/beep"},
  {"name": "twin", "clip": "Audio/beep", "volume": 0.2, "mixerGroup": "Effects"},
  {"name": "twin", "clip": "Audio/beep", "volume": 0.9},
  {"name": "BG", "clip": "Audio/beep", "loop": true, "volumeVariance": 0, "pitchVariance": 0}
]})";

class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep the folders of tests running at the same time
        // apart.
        root_ = fs::temp_directory_path() / ("rex-audio-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root_ / "Data");
        fs::create_directories(root_ / "Audio");
        // Without overwriting, a folder left behind by a run with the same process id would make
        // the copy throw.
        fs::copy_file(fs::path(REX_ASSETS) / "Audio/buy.wav", root_ / "Audio/beep.wav",
                      fs::copy_options::overwrite_existing);
        WriteTable(kTable);
        platform::Resources::SetRoot(root_);
        // Seeds the engine's generator with 7. The variation test seeds it with 7 again and
        // expects its first play to come back.
        platform::Engine::Reset(7);
        // Opened first: whether a sound card answers is the machine's business, not the test's.
        AudioDevice::Instance();
        // Cleared after the device is opened, so anything logged while opening it cannot upset the
        // tests that expect an empty log.
        platform::Log::Clear();
        AudioDevice::ClearPlayed();
    }
    void TearDown() override {
        // The reset takes the manager and its sources down first, before the root moves and the
        // files are deleted.
        platform::Engine::Reset(7);
        platform::Resources::SetRoot(REX_ASSETS);
        fs::remove_all(root_);
    }

    // The stream is a temporary, closed at the end of the statement, so the text is on disk when
    // this returns. A test that wants another table must write it before calling Started().
    void WriteTable(const std::string& text) const { std::ofstream(root_ / "Data/AudioData.json") << text; }

    static AudioManager& Started() {
        AudioManager& manager = AudioManager::Instance();
        manager.InitAudio();
        return manager;
    }

    // Names in the order they were played. A silenced or unknown name never reaches the device, so
    // it leaves no entry here.
    static std::vector<std::string> PlayedNames() {
        std::vector<std::string> names;
        for (const platform::PlayedSound& sound : AudioDevice::Played()) names.push_back(sound.name);
        return names;
    }

    fs::path root_;
    platform::Log::Silence silence_;
};

TEST_F(AudioManagerTest, InitAudioSwitchesSoundOnAndGivesEveryEntryASourceOfItsOwn) {
    // Sources are compared as a difference, so the device may already hold others.
    const size_t sourcesBefore = AudioDevice::Instance().SourceCount();
    AudioManager& manager = Started();
    EXPECT_TRUE(manager.isOpen);
    ASSERT_EQ(manager.sounds.size(), 4u);
    EXPECT_EQ(AudioDevice::Instance().SourceCount(), sourcesBefore + 4);
    for (size_t i = 1; i < manager.sounds.size(); ++i)
        EXPECT_NE(manager.sounds[i].source, manager.sounds[i - 1].source);
    platform::Engine::Reset(7);
    EXPECT_EQ(AudioDevice::Instance().SourceCount(), sourcesBefore) << "the sources go with the manager";
}

TEST_F(AudioManagerTest, EachPlayVariesVolumeAndPitchWithinHalfTheirSpreadOnTheEnginesGenerator) {
    AudioManager& manager = Started();
    std::vector<platform::PlayedSound> first;
    for (int i = 0; i < 200; ++i) manager.Play("tick");
    // A copy, because ClearPlayed below empties the device's list while the first play is still
    // needed for comparison.
    first = AudioDevice::Played();
    ASSERT_EQ(first.size(), 200u);
    float lowest = 1.0f;
    float highest = 0.0f;
    for (const platform::PlayedSound& sound : first) {
        // The entry takes the defaults: volume 0.75, pitch 1 and a variance of 0.1 for both. Half
        // the spread is 0.05 either way, so the gain lies in 0.75 * 0.95 = 0.7125 to 0.75 * 1.05 =
        // 0.7875, and the pitch in 0.95 to 1.05.
        EXPECT_GE(sound.gain, 0.7125f);
        EXPECT_LE(sound.gain, 0.7875f);
        EXPECT_GE(sound.pitch, 0.95f);
        EXPECT_LE(sound.pitch, 1.05f);
        lowest = std::min(lowest, sound.gain);
        highest = std::max(highest, sound.gain);
    }
    // The whole range is 0.075 wide, so 200 draws must cover more than two thirds of it. A
    // constant gain would pass the bounds above but fail here.
    EXPECT_GT(highest - lowest, 0.05f) << "the draws spread over the range";

    // The 200 plays moved the generator on; this puts it back where setup left it. The comparison
    // holds only while starting the manager draws no numbers itself.
    platform::Engine::Current().Rng().Seed(7);
    AudioDevice::ClearPlayed();
    manager.Play("tick");
    EXPECT_FLOAT_EQ(AudioDevice::Played().front().gain, first.front().gain) << "the same seed gives the same play";
}

TEST_F(AudioManagerTest, APlayRestartsTheEntrysOneSourceFromTheTopAndTheFirstOfTwoNamesWins) {
    AudioManager& manager = Started();
    const size_t sources = AudioDevice::Instance().SourceCount();
    manager.Play("twin");
    manager.Pause("twin");
    EXPECT_EQ(AudioDevice::Instance().State(manager.sounds[1].source), platform::SourceState::Paused);
    manager.Play("twin");
    manager.Play("twin");
    ASSERT_EQ(AudioDevice::Played().size(), 3u);
    for (const platform::PlayedSound& sound : AudioDevice::Played()) {
        EXPECT_EQ(sound.source, manager.sounds[1].source);
        // The first twin has volume 0.2 and reaches at most 0.2 * 1.05 = 0.21. The second, at 0.9,
        // would give at least 0.855.
        EXPECT_LT(sound.gain, 0.25f) << "the second entry of that name is never used";
    }
    EXPECT_EQ(AudioDevice::Instance().SourceCount(), sources) << "no source is added per play";
    EXPECT_EQ(AudioDevice::Instance().State(manager.sounds[1].source), platform::SourceState::Playing);
    manager.Stop("twin");
    EXPECT_EQ(AudioDevice::Instance().State(manager.sounds[1].source), platform::SourceState::Stopped);
}

TEST_F(AudioManagerTest, TheSwitchSilencesOnlyPlaysAndAnUnknownNameIsReportedOnlyWhenItWouldPlay) {
    AudioManager& manager = Started();
    // Turning the sound on plays BG, the one name the played list holds to the end of this test.
    manager.SetSound(true);
    manager.isOpen = false;
    manager.Play("tick");
    manager.Play("nothing");
    EXPECT_EQ(PlayedNames(), std::vector<std::string>{"BG"});
    EXPECT_TRUE(platform::Log::Lines().empty()) << "a silenced play looks nothing up";
    manager.SetSound(false);
    EXPECT_EQ(AudioDevice::Instance().State(manager.sounds[3].source), platform::SourceState::Paused)
        << "pausing works whatever the switch";

    manager.isOpen = true;
    // The plus turns each lambda into a plain function pointer, giving the three the common type
    // that the braced list needs.
    for (const auto& act : {+[](AudioManager& m) { m.Play("Tick"); }, +[](AudioManager& m) { m.Pause("Tick"); },
                            +[](AudioManager& m) { m.Stop("Tick"); }}) {
        // Cleared for each action, so the message of an earlier one cannot satisfy the check.
        platform::Log::Clear();
        act(manager);
        EXPECT_TRUE(platform::Log::Contains("Sound: Tick not found!")) << "names are case-sensitive";
    }
    EXPECT_EQ(PlayedNames(), std::vector<std::string>{"BG"});
}

TEST_F(AudioManagerTest, AnEmptyTableFindsNoName) {
    WriteTable(R"({"sounds": []})");
    AudioManager& manager = Started();
    manager.Play("tick");
    EXPECT_TRUE(platform::Log::Contains("Sound: tick not found!"));
    EXPECT_TRUE(AudioDevice::Played().empty());
}

TEST_F(AudioManagerTest, EntriesTakeTheRecordDefaultsAndBadEntriesNameTheFileAndField) {
    // Entry 0 gives only a name and a clip, so the other values checked on it are defaults.
    const AudioData data = AudioData::FromJson(platform::Json::parse(kTable), platform::FieldPath("Data/AudioData"));
    const Sound& tick = data.sounds[0];
    EXPECT_FLOAT_EQ(tick.volume, 0.75f);
    EXPECT_FLOAT_EQ(tick.volumeVariance, 0.1f);
    EXPECT_FLOAT_EQ(tick.pitch, 1.0f);
    EXPECT_FLOAT_EQ(tick.pitchVariance, 0.1f);
    EXPECT_FALSE(tick.loop);
    EXPECT_EQ(tick.mixerGroup, "");
    EXPECT_TRUE(data.sounds[3].loop);
    EXPECT_EQ(data.sounds[1].mixerGroup, "Effects") << "the record carries its group";

    const struct {
        const char* table;
        const char* message;
    } cases[] = {
        {R"({"sounds": [{"name": "a", "clip": "Audio/none"}]})",
         "Data/AudioData: sounds[0].clip: \"Audio/none\" names no WAV"},
        {R"({"sounds": [{"name": "a", "clip": "Audio/beep", "volume": "loud"}]})", "Data/AudioData: sounds[0].volume"},
        {R"({"sounds": [{"name": "a", "clip": "Audio/beep", "mixerGroup": 3}]})",
         "Data/AudioData: sounds[0].mixerGroup: expected a string"},
        {R"({"sounds": {"name": "a"}})", "Data/AudioData: sounds: expected an array"},
    };
    for (const auto& c : cases) {
        WriteTable(c.table);
        try {
            AudioData::Load();
            ADD_FAILURE() << c.table << " loaded";
        } catch (const platform::DataError& error) {
            // The expected text is searched for inside the message, so the volume case pins only
            // the file and field, not the wording after them.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST_F(AudioManagerTest, TheShippedTableHoldsEverySoundTheGamePlays) {
    platform::Resources::SetRoot(REX_ASSETS);
    AudioManager& manager = Started();
    for (const char* name : {"购买", "胜利", "失败", "解锁新角色", "BG", "PersonAtt0", "PersonAtt1", "PersonAtt2",
                             "PersonAtt3", "DinoAtt0", "DinoAtt1", "DinoAtt2", "DinoAtt3"}) {
        manager.Play(name);
        EXPECT_EQ(AudioDevice::Played().back().name, name);
    }
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty log.
    EXPECT_TRUE(platform::Log::Lines().empty()) << platform::Log::Lines().front().text;
}

}  // namespace
