/*
 * Runs the real game headless on a copy of the assets folder in which one file is damaged or
 * removed, and checks its exit code and output. The copy is made once for the suite; BootWith and
 * BootWithout change a single file, boot, and put the shipped bytes back, so cases do not affect
 * each other. Exit code 2 with a message naming the file is expected where the game cannot start,
 * and 0 where it only loses one ad placement.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "hostile/GameRun.h"
#include "hostile/HostileText.h"
#include "hostile/HostileWav.h"

namespace fs = std::filesystem;

using hostile::GameRun;
using hostile::ReadFile;

namespace {

// The game on a copy of the assets folder, one shipped file replaced at a time.
class BootHostileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id keeps test processes running side by side out of each other's folders. A
        // folder left under the same name is removed before copying.
        dir_ = fs::temp_directory_path() / ("rex-hostile-boot-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy(REX_ASSETS, dir_ / "assets", fs::copy_options::recursive);
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    // Boots headless for two frames with `file` (relative to the assets folder) holding `text`
    // instead of its shipped contents, which come back afterwards.
    static GameRun BootWith(const std::string& file, const std::string& text, const std::string& options = "") {
        const fs::path path = dir_ / "assets" / file;
        const std::string shipped = ReadFile(path);
        // The stream is a temporary, closed at the end of the statement, so the bytes are in the
        // file before the game starts. Binary mode keeps them unchanged.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        const GameRun result = Boot(options);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << shipped;
        return result;
    }
    // Boots as BootWith does without `file`.
    static GameRun BootWithout(const std::string& file) {
        const fs::path path = dir_ / "assets" / file;
        const std::string shipped = ReadFile(path);
        fs::remove(path);
        const GameRun result = Boot();
        std::ofstream(path, std::ios::binary) << shipped;
        return result;
    }
    static GameRun Boot(const std::string& options = "") {
        // Each boot starts without saved data, so nothing a previous run stored can change the
        // result.
        fs::remove_all(dir_ / "data");
        // The paths are quoted so that a temporary folder with spaces in its name stays one
        // argument. Extra options go last.
        return hostile::RunGame("--headless --frames 2 --assets '" + (dir_ / "assets").string() + "' --data-dir '" +
                                (dir_ / "data").string() + "' " + options);
    }
    static fs::path dir_;
};

fs::path BootHostileTest::dir_;

}  // namespace

TEST_F(BootHostileTest, ABrokenShippedFileExitsTwoNamingFileAndField) {
    const std::string catalogue = ReadFile(fs::path(REX_ASSETS) / "Json/PDItemDataJson.json");
    struct Case {
        const char* file;
        std::string text;
        const char* message;
    };
    // Covers text that is not valid JSON as well as valid JSON of the wrong shape. Messages name
    // the resource without its extension and, where one is known, the path of the field. 1e999 is
    // too large even for a double, so the parser refuses it; 1e39 fits a double but not a float,
    // whose limit is about 3.4e38, so it is refused only when the position is read.
    const Case cases[] = {
        {"Json/PDItemDataJson.json", catalogue.substr(0, catalogue.size() / 2), "Json/PDItemDataJson: line "},
        {"Json/LevelSceneDataJson.json", hostile::DeepArray(100000),
         "Json/LevelSceneDataJson: line 1, column 257: arrays and objects nested deeper than 256 levels"},
        {"Data/SceneData.json", R"({"LevelCoinDatainfo": [1e999]})", "Data/SceneData: number overflow parsing '1e999'"},
        {"Data/AudioData.json",
         R"({"sounds": [{"name": "BG", "clip": "Audio/bg", "volume": )" + hostile::HugeString() + "}]}",
         "Data/AudioData: sounds[0].volume: expected a number"},
        {"AdvertisementData.json", R"({"CurrendRemoteComfigJson": {"remoteConfigDatas": {}}})",
         "AdvertisementData: CurrendRemoteComfigJson.remoteConfigDatas: expected an array"},
        {"Prefabs/Scene/Start.json", R"({"children": [{"name": "Main Camera", "position": [0, 1e39, 0]}]})",
         "Prefabs/Scene/Start: children[0].position[1]: number 1e+39 is outside the range of a float"},
    };
    for (const Case& c : cases) {
        const GameRun run = BootWith(c.file, c.text);
        // Output is cut to 2000 characters in failure messages, since some inputs are megabytes
        // long and may be echoed.
        EXPECT_EQ(run.exitCode, 2) << c.file << "\n" << run.output.substr(0, 2000);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.file << "\n" << run.output.substr(0, 2000);
    }
}

TEST_F(BootHostileTest, TheAdTableIsNeededButABrokenRowOnlyCostsThatPlacement) {
    const GameRun missing = BootWithout("AdvertisementData_AppLovinMax_Android.txt");
    EXPECT_EQ(missing.exitCode, 2) << missing.output.substr(0, 2000);
    EXPECT_NE(missing.output.find("AdvertisementData_AppLovinMax_Android: the table text is missing"),
              std::string::npos)
        << missing.output.substr(0, 2000);

    // Read from the copy, which BootWithout has already restored.
    const std::string shipped = ReadFile(dir_ / "assets/AdvertisementData_AppLovinMax_Android.txt");
    const size_t secondRow = shipped.find('\n', shipped.find('\n') + 1) + 1;
    const GameRun broken = BootWith(
        "AdvertisementData_AppLovinMax_Android.txt",
        shipped.substr(0, secondRow) + "interstitial\t" + hostile::HugeString() + "\n" + shipped.substr(secondRow));
    EXPECT_EQ(broken.exitCode, 0) << broken.output.substr(0, 2000);
    EXPECT_NE(
        broken.output.find("AdvertisementData_AppLovinMax_Android: line 3: has 2 cells, needs at least 4; row skipped"),
        std::string::npos)
        << broken.output.substr(0, 2000);
}

TEST_F(BootHostileTest, ASoundOrPictureTheGameCannotUseExitsTwoNamingIt) {
    const std::string clip = ReadFile(fs::path(REX_ASSETS) / "Audio/buy.wav");
    const std::string picture = ReadFile(fs::path(REX_ASSETS) / "ItemImage/Rex.svg");
    // Pictures are read when the first frame is drawn.
    const std::string drawn = "--screenshot '" + (dir_ / "shot.png").string() + "'";
    struct Case {
        const char* file;
        std::string bytes;
        std::string options;
        const char* message;
    };
    // The sound cases need no options, as sounds are refused without anything being drawn. The
    // halved clip still declares its full data size, so its message is matched only up to
    // "claims"; the number depends on the shipped clip. In the bg.wav case 0x7FFFFFFF is the
    // 2147483647 bytes named in the message. The halved picture keeps its second half, which has
    // no <svg> at the start.
    const Case cases[] = {
        {"Audio/buy.wav", hostile::WavFile({.channels = 9}), "",
         "Audio/buy.wav: channels: 9 channels cannot be played"},
        {"Audio/buy.wav", clip.substr(0, clip.size() / 2), "",
         "Audio/buy.wav: (file): cut short: chunk \"data\" claims"},
        {"Audio/buy.wav", clip.substr(0, 14), "", "Audio/buy.wav: (file): not a WAV file the game can read"},
        {"Audio/bg.wav", hostile::WavFile({.declaredDataBytes = 0x7FFFFFFFu}), "",
         "Audio/bg.wav: (file): cut short: chunk \"data\" claims 2147483647 bytes"},
        {"ItemImage/Rex.svg", R"(<svg width="100000" height="100000"><rect width="100000" height="100000"/></svg>)",
         drawn, "ItemImage/Rex.svg: width: 100000 px, more than the 8192 a picture may declare"},
        {"ItemImage/Rex.svg", picture.substr(picture.size() / 2), drawn,
         "ItemImage/Rex.svg: (file): not an SVG picture: no <svg> element at its start"},
    };
    for (const Case& c : cases) {
        const GameRun run = BootWith(c.file, c.bytes, c.options);
        EXPECT_EQ(run.exitCode, 2) << c.file << "\n" << run.output.substr(0, 2000);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.file << "\n" << run.output.substr(0, 2000);
    }
}

TEST_F(BootHostileTest, AMissingScreenTemplateExitsTwoAtStartNamingIt) {
    // These screens are removed one at a time, so each must be noticed on its own within the two
    // frames of the run.
    for (const char* screen : {"GamUI", "BootUI", "TurntableUI"}) {
        const std::string file = std::string("Prefabs/UI/") + screen;
        const GameRun missing = BootWithout(file + ".json");
        EXPECT_EQ(missing.exitCode, 2) << screen << "\n" << missing.output.substr(0, 2000);
        EXPECT_NE(missing.output.find(file + ": (file): not found under the assets folder"), std::string::npos)
            << missing.output.substr(0, 2000);
    }
    // Valid JSON and a known component are not enough: a screen template also needs a screen
    // component at its root, and the message points there instead of at the file as a whole.
    const GameRun notAScreen = BootWith("Prefabs/UI/TurntableUI.json", R"({"components": [{"type": "CanvasGroup"}]})");
    EXPECT_EQ(notAScreen.exitCode, 2) << notAScreen.output.substr(0, 2000);
    EXPECT_NE(notAScreen.output.find("Prefabs/UI/TurntableUI: (root).components: no screen component"),
              std::string::npos)
        << notAScreen.output.substr(0, 2000);
}
