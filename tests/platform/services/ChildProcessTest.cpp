#include "platform/services/ChildProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

std::optional<std::string> RunToEnd(const std::string& shellLine) {
    platform::ChildProcess child("/bin/sh", {"-c", shellLine});
    EXPECT_TRUE(child.Poll(true));
    return child.Output();
}

}  // namespace

TEST(ChildProcess, GivesWhatTheProgramWroteOnceItEndedWell) {
    EXPECT_EQ(RunToEnd("echo one; echo two"), "one\ntwo\n");
    EXPECT_EQ(RunToEnd("head -c 100000 /dev/zero | tr '\\0' x | wc -c"), "100000\n") << "more than a pipe holds";
    EXPECT_EQ(RunToEnd("echo half; exit 3"), std::nullopt) << "a failed program gives no answer";
    EXPECT_EQ(RunToEnd("read line; echo \"read $?\""), "read 1\n") << "it reads nothing from us";
}

// A file of ours left open in the program would hold its locks while it runs.
TEST(ChildProcess, KeepsNoneOfOurFilesOpenButStandardError) {
    const int inherited = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(inherited, 3);
    const std::optional<std::string> open = RunToEnd("ls /proc/self/fd | tr '\\n' ' '");
    ::close(inherited);
    // The last is ls's own reading of the folder.
    EXPECT_EQ(open, "0 1 2 3 ");
}

TEST(ChildProcess, APollDoesNotWaitAndTheHandleEndsAProgramStillRunning) {
    std::optional<platform::ChildProcess> child(std::in_place, "/bin/sh",
                                                std::vector<std::string>{"-c", "exec sleep 600"});
    EXPECT_FALSE(child->Poll(false));
    EXPECT_EQ(child->Output(), std::nullopt) << "no answer while it runs";
    // Killed and reaped here: waiting out the sleep would time the test out.
    child.reset();
}

TEST(ChildProcess, AStoppedProgramIsReapedByALaterPollWithoutWaiting) {
    platform::ChildProcess child("/bin/sh", {"-c", "exec sleep 600"});
    child.Stop();
    // Polls that never wait, as frames make them; the kill must end it long before the sleep.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool ended = false;
    while (!ended && std::chrono::steady_clock::now() < giveUp) {
        ended = child.Poll(false);
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(child.Output(), std::nullopt) << "a killed program gives no answer";
}

TEST(ChildProcess, AProgramThatCannotStartIsAnError) {
    EXPECT_THROW(platform::ChildProcess("/nonexistent/program", {}), std::runtime_error);
}
