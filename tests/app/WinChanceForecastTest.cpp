#include "app/WinChanceForecast.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/HeadlessHost.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "app/WindowHost.h"
#include "board/SceneNowItemData.h"
#include "core/GamTools.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"
#include "ui/GlobalCanvas.h"
#include "ui/UIBase.h"

namespace fs = std::filesystem;

namespace {

// Level 3 beats the new game's hatchling and two of them; a raptor, the two merged, beats it.
constexpr std::string_view kBuyAndMerge =
    "set Guide 0\nset UnlockRookie 1\nset UnlockRaptor 1\nset NowLevel 3\nset Coin 300\nuntil open GamUI 5\n"
    "click GamUI/ShopButs/shopDinosaurBut\ndrag 0 12\nframes 2\nstate\n";

class WinChanceForecastTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / ("rex-winchance-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    LaunchOptions Options(const std::string& run) const {
        LaunchOptions options;
        options.mode = LaunchMode::Headless;
        options.dataDir = dir_ / run;
        options.assetsDir = REX_ASSETS;
        options.seed = 7;
        return options;
    }

    static std::string Run(HeadlessHost& host, std::string_view script) {
        std::ostringstream out;
        EXPECT_EQ(ScriptRunner(host, out).Run(Script::Parse("test", script)), 0) << out.str();
        return out.str();
    }

    // The label as drawn, or "(hidden)".
    static std::string WinChanceLabel() {
        platform::SceneObject& screen = GlobalCanvas::Instance().UIGameObjects.at("GamUI")->Object();
        platform::SceneObject* label = screen.Find("WinChance");
        if (label == nullptr || !label->ActiveInHierarchy()) return "(hidden)";
        return label->GetComponent<platform::Text>()->text;
    }

    // A stand-in for the game's binary: all 50 won for an army with a raptor, none for any
    // other; at level 4 only once `gate` exists.
    fs::path GatedProgram() const {
        const fs::path program = dir_ / "odds.sh";
        std::ofstream(program) << "#!/bin/sh\ncase \"$*\" in *'--level 4 '*) while [ ! -e '" << (dir_ / "gate").string()
                               << "' ]; do sleep 0.01; done;; esac\n"
                                  "case \"$*\" in *Raptor*) echo '{\"wins\":50}';; *) echo '{\"wins\":0}';; esac\n";
        fs::permissions(program, fs::perms::owner_all);
        return program;
    }

    const platform::Log::Silence silence_;
    fs::path dir_;
};

}  // namespace

// The answers come from another process: the game's draws, board and screens stay as they
// would be without them, draw for draw.
TEST_F(WinChanceForecastTest, TheShownGameIsTheSameDrawForDrawWithTheFigureAsWithout) {
    std::string stateWithout;
    float drawsWithout = 0.0f;
    {
        HeadlessHost host(Options("without"));
        stateWithout = Run(host, kBuyAndMerge);
        EXPECT_EQ(WinChanceLabel(), "(hidden)");
        drawsWithout = platform::Engine::Current().Rng().Value() + platform::Engine::Current().Rng().Value();
    }
    HeadlessHost host(Options("with"));
    host.ForecastWinChance(REX_BINARY, REX_ASSETS);
    const std::string stateWith = Run(host, kBuyAndMerge);
    EXPECT_EQ(WinChanceLabel(), "Win chance 100 %") << "the figure was worked out";
    EXPECT_EQ(stateWith, stateWithout);
    EXPECT_EQ(platform::Engine::Current().Rng().Value() + platform::Engine::Current().Rng().Value(), drawsWithout);
}

// A window's frame only looks: it never waits for the answer, the last figure is hidden until
// the new one comes, and a board changed meanwhile drops the answer under way: it never shows.
TEST_F(WinChanceForecastTest, AFrameNeverWaitsAndAnAnswerForAnEarlierBoardNeverShows) {
    HeadlessHost host(Options("window"));
    Run(host,
        "set Guide 0\nset UnlockRookie 1\nset UnlockRaptor 1\nset NowLevel 3\nset Coin 300\n"
        "until open GamUI 5\n");
    WinChanceForecast forecast(GatedProgram(), REX_ASSETS, false);
    const auto frames = [&](int count) {
        for (int frame = 0; frame < count; ++frame) {
            host.Advance(1);
            forecast.Step();
            ::usleep(1000);
        }
    };
    for (int frame = 0; frame < 5000 && WinChanceLabel() == "(hidden)"; ++frame) frames(1);
    EXPECT_EQ(WinChanceLabel(), "Win chance 0 %");
    // As a won battle leaves it; level 4's answers wait for the gate.
    GamTools::SetLevel(4);
    frames(30);
    EXPECT_TRUE(forecast.Computing()) << "30 frames went by without waiting for the answer";
    EXPECT_EQ(WinChanceLabel(), "(hidden)") << "level 3's figure stood for level 4";
    Run(host, "click GamUI/ShopButs/shopDinosaurBut\ndrag 0 12\nexpect cell 12 Dinosaur:Raptor\n");
    frames(1);
    EXPECT_EQ(WinChanceLabel(), "(hidden)");
    // As a sale would leave it: an empty board needs no battle.
    GamTools::sceneNowItemDatas.at(12)->SetData(nullptr);
    frames(1);
    EXPECT_EQ(WinChanceLabel(), "Win chance 0 %");
    EXPECT_FALSE(forecast.Computing()) << "the raptor's answer was dropped";
    std::ofstream(dir_ / "gate") << "open";
    frames(100);
    EXPECT_EQ(WinChanceLabel(), "Win chance 0 %") << "the raptor's 100 % came for an empty board";
}

// Level 2 against the new game's hatchling is won in 318 of the 400 battles at a window's frame
// times: the first 50 do not all end alike, so the window shows the figure of all 400, read by
// its frames once the answer comes.
TEST_F(WinChanceForecastTest, AWindowShowsTheFigureOfAnUnsureBattleOnceItsAnswerComes) {
    {
        HeadlessHost past(Options("window-run"));
        past.Session().Store().SetInt("Guide", 0);
        past.Session().Store().SetInt("NowLevel", 3);
    }
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const std::string driverBefore = driver == nullptr ? "" : driver;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    {
        LaunchOptions options = Options("window-run");
        options.mode = LaunchMode::Window;
        WindowHost host(options);
        host.ForecastWinChance(REX_BINARY, REX_ASSETS);
        // Two seconds after the first figure an event wakes the window, asleep by then on its
        // still screen. Should a figure never come, a quit ends the run after a minute.
        std::atomic<bool> firstShown = false;
        std::atomic<bool> woken = false;
        std::atomic<bool> done = false;
        std::atomic<bool> timedOut = false;
        std::thread events([&] {
            int tenths = 0;
            for (; tenths < 600 && !firstShown; ++tenths) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            for (int wait = 0; wait < 20 && tenths < 600; ++wait, ++tenths)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            woken = true;
            SDL_Event wake{};
            wake.type = SDL_USEREVENT;
            SDL_PushEvent(&wake);
            for (; tenths < 600 && !done; ++tenths) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (done) return;
            timedOut = true;
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        });
        while (WinChanceLabel() == "(hidden)" && !timedOut && host.Frame()) host.FinishFrame();
        EXPECT_EQ(WinChanceLabel(), "Win chance 0 %");
        firstShown = true;
        while (!woken && host.Frame()) host.FinishFrame();
        // Level 2, as a won battle leaves it, with the press that closed the wheel.
        GamTools::SetLevel(2);
        SDL_Event press{};
        press.type = SDL_USEREVENT;
        SDL_PushEvent(&press);
        while (WinChanceLabel() != "Win chance 80 %" && !timedOut && host.Frame()) host.FinishFrame();
        EXPECT_EQ(WinChanceLabel(), "Win chance 80 %");
        done = true;
        events.join();
    }
    driverBefore.empty() ? unsetenv("SDL_VIDEODRIVER") : setenv("SDL_VIDEODRIVER", driverBefore.c_str(), 1);
}

// The screen's figure of 400 battles is played in two runs, 50 and 350: the seeds go on where the
// first run stopped, so the two make the same 400 battles as one run.
TEST_F(WinChanceForecastTest, TheOddsOfTwoRunsAreTheBattlesOfOne) {
    const auto wins = [](int battles, int seed) {
        const std::string command = std::string(REX_BINARY) + " odds --assets " + REX_ASSETS +
                                    " --level 2 --army 13=Hatchling --battles " + std::to_string(battles) + " --seed " +
                                    std::to_string(seed);
        platform::ChildProcess odds("/bin/sh", {"-c", command});
        odds.Poll(true);
        return nlohmann::json::parse(odds.Output().value_or("{}")).value("wins", -1);
    };
    EXPECT_EQ(wins(50, 1) + wins(350, 51), 318);
    EXPECT_EQ(wins(400, 1), 318);
}
