#include "app/ScriptChecks.h"

#include <gtest/gtest.h>

#include <string>

#include "audio/AudioManager.h"
#include "platform/base/Log.h"
#include "platform/device/AudioDevice.h"
#include "platform/device/Haptics.h"
#include "platform/scene/Engine.h"

namespace {

// The shipped sound table, played through the real manager and device.
class ScriptChecksTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Engine::Reset(7);
        AudioManager::Instance().InitAudio();
        platform::AudioDevice::ClearPlayed();
        platform::Haptics::ClearTriggered();
    }
    void TearDown() override {
        platform::AudioDevice::ClearPlayed();
        platform::Haptics::ClearTriggered();
        platform::Engine::Reset(7);
    }

    static void Play(const char* name, int times) {
        for (int i = 0; i < times; ++i) AudioManager::Instance().Play(name);
    }

    const platform::Log::Silence silence_;
};

TEST_F(ScriptChecksTest, ASoundCheckCountsThePlaysSinceTheLastOneAndTakesThem) {
    Play("购买", 2);
    Play("胜利", 1);
    EXPECT_EQ(ScriptChecks::Played("购买", 2), "");
    EXPECT_EQ(ScriptChecks::NotPlayed("胜利"), "") << "the first check took the win as well";
    Play("购买", 1);
    EXPECT_EQ(ScriptChecks::Played("购买", 2), "expected the sound 购买 played 2 times, heard 购买 x1");
    EXPECT_EQ(ScriptChecks::Played("失败", std::nullopt), "expected the sound 失败 played, heard nothing");
    AudioManager::Instance().isOpen = false;
    Play("购买", 1);
    EXPECT_EQ(ScriptChecks::NotPlayed("购买"), "") << "a switched-off play is not heard";
}

TEST_F(ScriptChecksTest, AMisspelledSoundFailsEvenWhereNothingPlayed) {
    EXPECT_EQ(ScriptChecks::NotPlayed("购物"), "there is no sound entry \"购物\"");
    EXPECT_EQ(ScriptChecks::Played("BG ", 0), "there is no sound entry \"BG \"");
}

TEST_F(ScriptChecksTest, AFullRecordNeverPassesACountItMayHaveDropped) {
    const int kept = static_cast<int>(platform::AudioDevice::kKeptPlays);
    // The record drops the first of two buys: it holds one, and "1" would pass on a lie.
    Play("购买", 2);
    Play("胜利", kept - 1);
    const std::string exact = ScriptChecks::Played("购买", 1);
    EXPECT_NE(exact.find("the record is full at 256 plays and may have dropped older ones: check sooner"),
              std::string::npos)
        << exact;
    // The loss is dropped altogether.
    Play("失败", 1);
    Play("购买", kept);
    const std::string none = ScriptChecks::NotPlayed("失败");
    EXPECT_NE(none.find("check sooner"), std::string::npos) << none;
    Play("胜利", 1);
    Play("购买", kept);
    EXPECT_EQ(ScriptChecks::Played("购买", std::nullopt), "") << "a sound found in the record was played";

    for (size_t i = 0; i < platform::Haptics::kKeptTriggers; ++i)
        platform::Haptics::Trigger(platform::HapticKind::Default);
    const std::string felt = ScriptChecks::Felt(static_cast<int>(platform::Haptics::kKeptTriggers));
    EXPECT_NE(felt.find("check sooner"), std::string::npos) << felt;
}

TEST_F(ScriptChecksTest, AHapticCheckCountsEveryTriggerSinceTheLastOne) {
    platform::Haptics::Trigger(platform::HapticKind::Default);
    platform::Haptics::Trigger(platform::HapticKind::Selection);
    EXPECT_EQ(ScriptChecks::Felt(1), "expected 1 haptic ticks, felt 2");
    EXPECT_EQ(ScriptChecks::Felt(0), "");
}

}  // namespace
