#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "app/ForkWithMixerPaused.h"
#include "platform/device/AudioDevice.h"

namespace {

using platform::AudioDevice;

// Whether the child ends within a second; one that does not is killed.
bool EndsSoon(pid_t child) {
    int status = 0;
    for (int waited = 0; waited < 1000; ++waited) {
        if (::waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return false;
}

// The mixer holds the device's lock for moments only, longer the more sources play: many
// sources and many forks make a child that inherits the lock near certain without the pause.
TEST(ForkWithMixerPausedTest, AChildForkedWhileManySoundsPlayPlaysAtOnce) {
    AudioDevice& device = AudioDevice::Instance();
    if (!device.IsAudible()) GTEST_SKIP() << "no audio output device";
    std::vector<AudioDevice::SourceId> sources;
    for (int i = 0; i < 200; ++i) {
        sources.push_back(device.CreateSource("Mixed"));
        device.SetClip(sources.back(), std::filesystem::path(REX_ASSETS) / "Audio/DinoAtt1.wav");
        device.SetLoop(sources.back(), true);
        device.Play(sources.back());
    }
    int stuck = 0;
    for (int fork = 0; fork < 100; ++fork) {
        const pid_t child = ForkWithMixerPaused();
        ASSERT_NE(child, -1);
        if (child == 0) {
            device.Play(sources.front());
            std::_Exit(0);
        }
        stuck += EndsSoon(child) ? 0 : 1;
        std::this_thread::sleep_for(std::chrono::microseconds(fork * 5 % 500));
    }
    EXPECT_EQ(stuck, 0) << "children that never played";
    for (const AudioDevice::SourceId source : sources) device.DeleteSource(source);
    AudioDevice::ClearPlayed();
}

}  // namespace
