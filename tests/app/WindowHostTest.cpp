#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "app/HeadlessHost.h"
#include "app/WindowHost.h"
#include "platform/base/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"

namespace fs = std::filesystem;

namespace {

// A window run on a video driver that does not exist: the game starts, and no window can be made.
TEST(WindowHostTest, WithoutADisplayTheRunSaysSoAndHowToPlayHeadless) {
    const fs::path data = fs::temp_directory_path() / ("rex-nodisplay-" + std::to_string(::getpid()));
    fs::remove_all(data);
    const std::string command = "SDL_VIDEODRIVER=no-such-driver SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null " +
                                std::string(REX_BINARY) + " --data-dir '" + data.string() + "' 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::array<char, 4096> buffer{};
    for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) output.append(buffer.data(), n);
    const int status = pclose(pipe);
    fs::remove_all(data);

    ASSERT_TRUE(WIFEXITED(status)) << "the run crashed: " << output;
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    EXPECT_NE(output.find("WindowHost: no window to play in"), std::string::npos) << output;
    EXPECT_NE(output.find("without a display the game plays headless"), std::string::npos) << output;
}

// The main screen left alone: the window stops stepping every frame, and a delayed call still
// wakes it. At 60 frames a second the call would find about 600 frames played; asleep, it finds
// the boot's and the still frames' before the sleep, and the few around the wake.
TEST(WindowHostTest, AStillMainScreenSleepsAndADelayedCallStillWakesIt) {
    const platform::Log::Silence silence;
    const fs::path data = fs::temp_directory_path() / ("rex-window-sleep-" + std::to_string(::getpid()));
    fs::remove_all(data);
    LaunchOptions options;
    options.dataDir = data;
    options.assetsDir = REX_ASSETS;
    {
        LaunchOptions headless = options;
        headless.mode = LaunchMode::Headless;
        HeadlessHost past(headless);
        past.Session().Store().SetInt("Guide", 0);  // past the tutorial, whose pointer never rests
    }
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const std::string driverBefore = driver == nullptr ? "" : driver;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    constexpr float kDelay = 10.0f;
    uint64_t framesAtCall = 0;
    {
        WindowHost host(options);
        platform::Engine& engine = platform::Engine::Current();
        platform::Component& timer = engine.Root().CreateChild("Timer").AddComponent<platform::Component>();
        timer.Invoke("quit", kDelay, [&] {
            framesAtCall = engine.Clock().FrameCount();
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        });
        // A window that sleeps through its call is ended all the same, and the test says so.
        std::atomic<bool> ran = false;
        std::atomic<bool> rescued = false;
        std::thread rescue([&] {
            for (int tenth = 0; tenth < 300 && !ran; ++tenth)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (ran) return;
            rescued = true;
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        });
        EXPECT_EQ(host.Run(), 0);
        ran = true;
        rescue.join();
        EXPECT_FALSE(rescued) << "the delayed call did not wake the window: it ran only when the window was ended";
    }
    driverBefore.empty() ? unsetenv("SDL_VIDEODRIVER") : setenv("SDL_VIDEODRIVER", driverBefore.c_str(), 1);
    fs::remove_all(data);
    EXPECT_GT(framesAtCall, 0u) << "the delayed call never ran";
    EXPECT_LT(framesAtCall, 400u) << "the window stepped every frame on a still main screen";
}

}  // namespace
