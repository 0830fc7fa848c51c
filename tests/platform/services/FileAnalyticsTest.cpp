/*
 * Checks that analytics events end up as lines of JSON in one file of the given folder and that
 * the dependency check calls back from another thread. The fixture gives each test an empty folder
 * of its own and removes it afterwards. Events go in through the service, and the tests then parse
 * the file back line by line to compare the fields.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/data/JsonReader.h"
#include "platform/services/FileAnalytics.h"

namespace {

namespace fs = std::filesystem;
using platform::Analytics;
using platform::FileAnalytics;

class FileAnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test's name keep tests that run side by side out of each other's
        // folders.
        dir_ = fs::temp_directory_path() / ("rex-analytics-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::vector<platform::Json> Lines() const {
        std::ifstream in(dir_ / "analytics.jsonl");
        std::vector<platform::Json> lines;
        // A raw line break inside a value would split its record in two here.
        for (std::string line; std::getline(in, line);) lines.push_back(platform::Json::parse(line));
        return lines;
    }

    fs::path dir_;
};

TEST_F(FileAnalyticsTest, EachEventIsOneJsonLineAppendedAcrossRuns) {
    FileAnalytics(dir_).LogEvent("RankCount", "PlayerRank", "3");
    FileAnalytics second(dir_);
    second.LogEvent("RankCount", "PlayerRank", "say \"hi\"\nbye");

    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "RankCount");
    EXPECT_EQ(lines[0]["parameter"], "PlayerRank");
    EXPECT_EQ(lines[0]["value"], "3");
    EXPECT_TRUE(lines[0]["time"].is_number_integer());
    EXPECT_EQ(lines[1]["value"], "say \"hi\"\nbye") << "quotes and line breaks stay inside one line";
}

TEST_F(FileAnalyticsTest, TheDependencyCheckAnswersAvailableOffTheMainThread) {
    // Both outlive the service, whose callback writes them by reference. The id needs no atomic,
    // as it is read only after the join.
    std::atomic<bool> answered = false;
    std::thread::id answeredOn;
    {
        FileAnalytics analytics(dir_);
        EXPECT_EQ(analytics.CheckDependencies(), Analytics::DependencyStatus::Available);
        analytics.CheckAndFixDependencies([&](Analytics::DependencyStatus status) {
            EXPECT_EQ(status, Analytics::DependencyStatus::Available);
            answeredOn = std::this_thread::get_id();
            answered = true;
        });
    }  // joined here
    EXPECT_TRUE(answered);
    EXPECT_NE(answeredOn, std::this_thread::get_id());
}

}  // namespace
