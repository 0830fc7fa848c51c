/*
 * Starts the whole game several times on one data folder, so that each launch loads what the last
 * one saved. The folder is emptied only around the test, while the game manager is reset before
 * each launch. A launch that has to die runs in a forked child, which reports through a pipe.
 */
#include "app/RelaunchFixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "app/ForkWithMixerPaused.h"
#include "app/HeadlessHost.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "core/GamTools.h"
#include "core/VellGameManager.h"
#include "platform/base/Log.h"
#include "platform/services/SystemInfo.h"
#include "ui/GlobalCanvas.h"
#include "ui/TurntableUI.h"

namespace fs = std::filesystem;

void RelaunchFixture::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    data_ = fs::temp_directory_path() / ("rex-relaunch-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(data_);
    platform::Log::Clear();
}

void RelaunchFixture::TearDown() {
    fs::remove_all(data_);
    // The language is chosen once per game manager; the next test starts in the default one.
    platform::SystemInfo::SetLanguageOverride("");
    VellGameManager::ResetInstance();
}

LaunchEnd RelaunchFixture::Launch(const std::string& script, const std::function<void()>& then,
                                  const std::string& language) {
    LaunchOptions options;
    options.mode = LaunchMode::Headless;
    options.dataDir = data_;
    options.assetsDir = REX_ASSETS;
    options.language = language;
    options.seed = 7;
    VellGameManager::ResetInstance();
    // The host is local, so the game ends when this method returns; `host_` lends it to Play only
    // while the script and `then` run.
    HeadlessHost host(options);
    host_ = &host;
    Play(script);
    if (then) then();
    host_ = nullptr;
    // Read while the host still lives, as its end takes the game with it.
    LaunchEnd end{GamTools::Coin(), GamTools::Level(), GamTools::TurntableOwedCoin()};
    if (GlobalCanvas::Instance().IsOpen("TurntableUI")) {
        end.wheelPayout = GlobalCanvas::Instance().FindUI<TurntableUI>("TurntableUI", UILayer::Middle)->earningsCoin;
    }
    return end;
}

int RelaunchFixture::LaunchAndKill(const std::string& script, const std::function<void()>& then) {
    int pipeEnds[2];
    EXPECT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ForkWithMixerPaused();
    if (child == 0) {
        platform::Log::SetEcho(false);
        const std::string payout = std::to_string(Launch(script, then).wheelPayout);
        // The payout goes out first because nothing runs after SIGKILL. A child with a failed
        // check leaves by _Exit instead, which skips the test's cleanup and tells the parent that
        // no kill took place.
        if (!HasFailure() && ::write(pipeEnds[1], payout.data(), payout.size()) > 0) KillNow();
        std::_Exit(3);
    }
    ::close(pipeEnds[1]);
    // Fifteen characters and the closing zero hold any 32-bit number. With the parent's write end
    // closed, a child that dies without writing, by its own kill in `then` or by a failure, ends
    // the read at length 0, and the result is -1.
    char said[16] = {};
    const ssize_t length = ::read(pipeEnds[0], said, sizeof said - 1);
    ::close(pipeEnds[0]);
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the child failed before the kill";
    return length > 0 ? std::atoi(said) : -1;
}

void RelaunchFixture::KillNow() { ::raise(SIGKILL); }

void RelaunchFixture::Play(const std::string& script) {
    ASSERT_NE(host_, nullptr) << "Play runs within a launch";
    std::ostringstream out;
    EXPECT_EQ(ScriptRunner(*host_, out).Run(Script::Parse("relaunch", script)), 0) << out.str();
}
