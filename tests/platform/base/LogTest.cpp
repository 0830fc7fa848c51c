#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/base/Log.h"

namespace {

using platform::Log;
using platform::LogLevel;

TEST(LogTest, EachLevelKeepsItsLineWithTheArgumentsInPlace) {
    const Log::Silence silence;
    Log::Clear();
    Log::Info("Store: wrote {} keys to {}", 3, "save.db");
    Log::Warning("Store: {} in {} does not hold {}", "key 'Coin'", std::string("save.db"), "an integer");
    Log::Error("plain words");
    const auto lines = Log::Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].level, LogLevel::Info);
    EXPECT_EQ(lines[0].text, "Store: wrote 3 keys to save.db");
    EXPECT_EQ(lines[1].level, LogLevel::Warning);
    EXPECT_EQ(lines[1].text, "Store: key 'Coin' in save.db does not hold an integer");
    EXPECT_EQ(lines[2].level, LogLevel::Error);
    EXPECT_EQ(lines[2].text, "plain words");
}

// A message made elsewhere (a file's text in an exception) may hold braces of its own.
TEST(LogTest, BracesInAnArgumentArePrintedAsTheyAre) {
    const Log::Silence silence;
    Log::Clear();
    const std::string message = R"(Prefabs/Rex: "components": {"type": {0}} is not a list)";
    EXPECT_NO_THROW(Log::Error("{}", message));
    ASSERT_EQ(Log::Lines().size(), 1u);
    EXPECT_EQ(Log::Lines()[0].text, message);
}

TEST(LogTest, SilencesNestAndPutBackTheEchoTheyFound) {
    ASSERT_TRUE(Log::Echo());
    {
        const Log::Silence outer;
        {
            const Log::Silence inner;
            EXPECT_FALSE(Log::Echo());
        }
        EXPECT_FALSE(Log::Echo()) << "the inner silence ended the outer one";
    }
    EXPECT_TRUE(Log::Echo());
}

void SilenceThenFailAnAssertion() {
    const Log::Silence silence;
    ASSERT_TRUE(false) << "stopped early";
}

// A test that silences the log and stops at a failed ASSERT_ must not leave the rest of the
// run without its log.
TEST(LogTest, AScopeLeftByAFailedAssertionLeavesTheEchoOn) {
    ASSERT_TRUE(Log::Echo());
    EXPECT_FATAL_FAILURE(SilenceThenFailAnAssertion(), "stopped early");
    EXPECT_TRUE(Log::Echo());
}

}  // namespace
