/*
 * Checks how Settings::Load builds its values from three layers: built-in defaults, then
 * settings.json in the given directory, then environment variables that begin with the given
 * prefix. Malformed input must throw a DataError that names the file or the variable it came from.
 * The environment belongs to the whole process, so the fixture clears the variables around each
 * test as well as giving it a directory of its own.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/data/JsonReader.h"
#include "platform/data/Settings.h"

namespace {

namespace fs = std::filesystem;
using platform::Settings;

constexpr const char* kPrefix = "REXRIFLES_";
// Holds the variables that the tests set, under both prefixes. One missing here would keep its
// value for later tests in the same process, so a test that sets a new variable must add it.
constexpr const char* kVariables[] = {"REXRIFLES_SDK_KEY", "REXRIFLES_REMOTE_CONFIG_URL", "REXRIFLES_AD_FILL_DELAY",
                                      "OTHER_SDK_KEY", "OTHER_AD_FILL_DELAY"};

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / ("rex-settings-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const char* name : kVariables) ::unsetenv(name);
    }
    void TearDown() override {
        for (const char* name : kVariables) ::unsetenv(name);
        fs::remove_all(dir_);
    }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before Load reads it. An earlier file is replaced.
    void WriteFile(const std::string& text) const { std::ofstream(dir_ / "settings.json") << text; }

    // The message of the DataError that loading throws, or "" when it loads.
    std::string LoadError() const {
        try {
            Settings::Load(dir_, kPrefix);
        } catch (const platform::DataError& error) {
            return error.what();
        }
        return "";
    }

    fs::path dir_;
};

TEST_F(SettingsTest, DefaultsThenTheFileThenTheEnvironment) {
    // No file has been written yet, so a missing settings.json is no error and leaves the
    // defaults.
    const Settings none = Settings::Load(dir_, kPrefix);
    EXPECT_EQ(none.sdkKey, "");
    EXPECT_EQ(none.remoteConfigUrl, "");
    EXPECT_FLOAT_EQ(none.adFillDelay, 0.5f);

    // A delay of 0 is a valid value and must replace the default 0.5 instead of counting as not
    // given.
    WriteFile(R"({"sdkKey":"file-key","remoteConfigUrl":"http://127.0.0.1:9/c","adFillDelay":0})");
    const Settings file = Settings::Load(dir_, kPrefix);
    EXPECT_EQ(file.sdkKey, "file-key");
    EXPECT_EQ(file.remoteConfigUrl, "http://127.0.0.1:9/c");
    EXPECT_FLOAT_EQ(file.adFillDelay, 0.0f);

    ::setenv("REXRIFLES_SDK_KEY", "env-key", 1);
    ::setenv("REXRIFLES_AD_FILL_DELAY", "2.5", 1);
    ::setenv("REXRIFLES_REMOTE_CONFIG_URL", "", 1);  // empty: the file's value stands
    const Settings env = Settings::Load(dir_, kPrefix);
    EXPECT_EQ(env.sdkKey, "env-key");
    EXPECT_EQ(env.remoteConfigUrl, "http://127.0.0.1:9/c");
    EXPECT_FLOAT_EQ(env.adFillDelay, 2.5f);
}

TEST_F(SettingsTest, TheVariablesAreTheOnesUnderTheGamesPrefix) {
    ::setenv("OTHER_SDK_KEY", "other-key", 1);
    ::setenv("OTHER_AD_FILL_DELAY", "1", 1);
    EXPECT_EQ(Settings::Load(dir_, "OTHER_").sdkKey, "other-key");
    EXPECT_FLOAT_EQ(Settings::Load(dir_, "OTHER_").adFillDelay, 1.0f);
    EXPECT_EQ(Settings::Load(dir_, kPrefix).sdkKey, "") << "another game's variables are not ours";
    ::setenv("OTHER_AD_FILL_DELAY", "soon", 1);
    try {
        Settings::Load(dir_, "OTHER_");
        // Reached only when Load does not throw, which would otherwise let the test pass without
        // checking anything.
        ADD_FAILURE() << "a malformed delay was read";
    } catch (const platform::DataError& error) {
        EXPECT_NE(std::string(error.what()).find("OTHER_AD_FILL_DELAY"), std::string::npos) << error.what();
    }
}

TEST_F(SettingsTest, MalformedValuesNameTheirSourceAndField) {
    struct Case {
        std::string file;
        std::string delayVariable;
        std::string expected;
    };
    const std::string settingsFile = (dir_ / "settings.json").string();
    // An empty delayVariable means that the variable is unset. The expected text is only searched
    // for in the message, so for broken syntax and for a top-level array the file's path is
    // enough. "1.5s" shows that the whole text must be a number and not just its start, and "-0.5"
    // that a negative delay is refused.
    const Case cases[] = {
        {R"({"sdkKey":12})", "", settingsFile + ": sdkKey: expected"},
        {R"({"adFillDelay":"soon"})", "", settingsFile + ": adFillDelay: expected a number"},
        {R"({"adFillDelay":-1})", "", settingsFile + ": adFillDelay: expected a number of seconds"},
        {R"(["not", "an object"])", "", settingsFile},
        {R"({"remoteConfigUrl":)", "", settingsFile},
        {"{}", "fast", "REXRIFLES_AD_FILL_DELAY: expected a number"},
        {"{}", "1.5s", "REXRIFLES_AD_FILL_DELAY: expected a number"},
        {"{}", "-0.5", "REXRIFLES_AD_FILL_DELAY: expected a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " / " + c.delayVariable);
        WriteFile(c.file);
        // Sets or unsets the variable for each case, so that no case depends on the one before it
        // in the table.
        if (c.delayVariable.empty()) {
            ::unsetenv("REXRIFLES_AD_FILL_DELAY");
        } else {
            ::setenv("REXRIFLES_AD_FILL_DELAY", c.delayVariable.c_str(), 1);
        }
        // The second LoadError call runs only when the expectation fails, to print the message.
        EXPECT_NE(LoadError().find(c.expected), std::string::npos) << LoadError();
    }
}

}  // namespace
