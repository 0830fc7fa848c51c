#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/GameSession.h"
#include "platform/base/Log.h"
#include "platform/data/JsonReader.h"

namespace {

namespace fs = std::filesystem;

// 86 characters of the service's alphabet: a key of the right form.
std::string WellFormedKey() {
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-";
    return (alphabet + alphabet).substr(0, 86);
}

int LinesContaining(const std::string& text) {
    int count = 0;
    for (const platform::LogLine& line : platform::Log::Lines()) count += line.text.find(text) != std::string::npos;
    return count;
}

// A setting that cannot be a key is said once, naming the setting; what it holds is never logged,
// not even in part, by the game or by the ad service it is handed to.
TEST(SdkKeySettingTest, AKeyOfAnotherFormIsWarnedOnceWithoutItsValue) {
    const platform::Log::Silence silence;
    const fs::path data = fs::temp_directory_path() / ("rex-sdk-key-" + std::to_string(::getpid()));
    const std::string good = WellFormedKey();
    const struct {
        const char* what;
        std::string key;
        int warnings;
    } cases[] = {
        {"well formed", good, 0},
        {"none set", "", 0},
        {"one character short", good.substr(0, 85), 1},
        {"a line feed copied with it", good + "\n", 1},
        {"a character outside the alphabet", good.substr(0, 40) + "+" + good.substr(41), 1},
        {"a non-ASCII letter", good.substr(0, 84) + "\xC3\xA9", 1},
    };
    for (const auto& c : cases) {
        fs::remove_all(data);
        fs::create_directories(data);
        std::ofstream(data / "settings.json") << platform::Json{{"sdkKey", c.key}}.dump();
        LaunchOptions options;
        options.mode = LaunchMode::Headless;
        options.dataDir = data;
        options.assetsDir = REX_ASSETS;
        platform::Log::Clear();
        { GameSession session(options); }
        EXPECT_EQ(LinesContaining("the setting sdkKey is not an SDK key"), c.warnings) << c.what;
        for (size_t at = 0; at + 8 <= good.size(); at += 8) {
            EXPECT_EQ(LinesContaining(good.substr(at, 8)), 0) << c.what << ": the log holds part of the key";
        }
    }
    fs::remove_all(data);
}

}  // namespace
