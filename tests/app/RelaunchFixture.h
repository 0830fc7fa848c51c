#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

class HeadlessHost;

// What the save held when a launch ended.
struct LaunchEnd {
    int coins = 0;
    int level = 0;
    int owed = 0;
    // The wheel's base payout while it was open, else -1.
    int wheelPayout = -1;
};

// Launches of the whole game on one data folder, each playing a script through the headless
// host: in this process, ending as a player's quit does, or in a child killed with SIGKILL.
class RelaunchFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Plays `script`, runs `then` and quits; `language` overrides the system language.
    LaunchEnd Launch(const std::string& script, const std::function<void()>& then = {},
                     const std::string& language = "");
    // The same in a child process, killed with SIGKILL once `then` has run, if it has not
    // killed itself before; what it reported, -1 for a child that failed first.
    int LaunchAndKill(const std::string& script, const std::function<void()>& then = {});
    // Kills the running process at once, as the system kills a game.
    static void KillNow();
    // Plays more of the running launch, from within `then`.
    void Play(const std::string& script);

    std::filesystem::path data_;

private:
    HeadlessHost* host_ = nullptr;
};
