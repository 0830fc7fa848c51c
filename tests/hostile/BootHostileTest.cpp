#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "hostile/HostileText.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int exitCode = -1;
    std::string output;
};

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game on a copy of the assets folder, one shipped file replaced at a time.
class BootHostileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("rex-hostile-boot-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy(REX_ASSETS, dir_ / "assets", fs::copy_options::recursive);
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    // Boots headless for two frames with `file` (relative to the assets folder) holding `text`
    // instead of its shipped contents, which come back afterwards.
    static RunResult BootWith(const std::string& file, const std::string& text) {
        const fs::path path = dir_ / "assets" / file;
        const std::string shipped = ReadFile(path);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        const RunResult result = Boot();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << shipped;
        return result;
    }
    static RunResult Boot() {
        fs::remove_all(dir_ / "data");
        const fs::path output = dir_ / "output.txt";
        const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null " + std::string(REX_BINARY) +
                                    " --headless --frames 2 --assets '" + (dir_ / "assets").string() + "' --data-dir '" +
                                    (dir_ / "data").string() + "' > '" + output.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(output)};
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
    const Case cases[] = {
        {"Json/PDItemDataJson.json", catalogue.substr(0, catalogue.size() / 2), "Json/PDItemDataJson: line "},
        {"Json/LevelSceneDataJson.json", hostile::DeepArray(100000),
         "Json/LevelSceneDataJson: line 1, column 257: arrays and objects nested deeper than 256 levels"},
        {"Data/SceneData.json", R"({"LevelCoinDatainfo": [1e999]})", "Data/SceneData: number overflow parsing '1e999'"},
        {"Data/AudioData.json", R"({"sounds": [{"name": "BG", "clip": "Audio/bg", "volume": )" + hostile::HugeString() + "}]}",
         "Data/AudioData: sounds[0].volume: expected a number"},
        {"AdvertisementData.json", R"({"CurrendRemoteComfigJson": {"remoteConfigDatas": {}}})",
         "AdvertisementData: CurrendRemoteComfigJson.remoteConfigDatas: expected an array"},
        {"Prefabs/Scene/Start.json", R"({"children": [{"name": "Main Camera", "position": [0, 1e39, 0]}]})",
         "Prefabs/Scene/Start: children[0].position[1]: number 1e+39 is outside the range of a float"},
    };
    for (const Case& c : cases) {
        const RunResult run = BootWith(c.file, c.text);
        EXPECT_EQ(run.exitCode, 2) << c.file << "\n" << run.output.substr(0, 2000);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.file << "\n" << run.output.substr(0, 2000);
    }
}

TEST_F(BootHostileTest, TheAdTableIsNeededButABrokenRowOnlyCostsThatPlacement) {
    const fs::path table = dir_ / "assets/AdvertisementData_AppLovinMax_Android.txt";
    const std::string shipped = ReadFile(table);
    fs::remove(table);
    const RunResult missing = Boot();
    std::ofstream(table, std::ios::binary) << shipped;
    EXPECT_EQ(missing.exitCode, 2) << missing.output.substr(0, 2000);
    EXPECT_NE(missing.output.find("AdvertisementData_AppLovinMax_Android: the table text is missing"), std::string::npos)
        << missing.output.substr(0, 2000);

    const size_t secondRow = shipped.find('\n', shipped.find('\n') + 1) + 1;
    const RunResult broken =
        BootWith("AdvertisementData_AppLovinMax_Android.txt", shipped.substr(0, secondRow) + "interstitial\t" +
                                                              hostile::HugeString() + "\n" + shipped.substr(secondRow));
    EXPECT_EQ(broken.exitCode, 0) << broken.output.substr(0, 2000);
    EXPECT_NE(broken.output.find("AdvertisementData_AppLovinMax_Android: line 3: has 2 cells, needs at least 4; row skipped"),
              std::string::npos)
        << broken.output.substr(0, 2000);
}
