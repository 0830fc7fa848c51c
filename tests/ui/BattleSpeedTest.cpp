#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "battle/CombatBase.h"
#include "board/ItemStandby.h"
#include "board/VellSceneManager.h"
#include "core/GamTools.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/ComUI.h"
#include "ui/GlobalCanvas.h"
#include "ui/ScreenSessionFixture.h"

namespace {

namespace fs = std::filesystem;

// How a battle ended, read as the wheel opens: everything the battle decided, and how long it
// took in steps of the game and in seconds of game time.
struct BattleEnd {
    bool won = false;
    int earned = 0;
    int owed = 0;
    std::vector<int> hitPoints;
    uint64_t steps = 0;
    double gameSeconds = 0.0;
    bool operator==(const BattleEnd&) const = default;
};

std::ostream& operator<<(std::ostream& out, const BattleEnd& end) {
    out << (end.won ? "won" : "lost") << ", earned " << end.earned << ", owed " << end.owed << ", " << end.steps
        << " steps, " << end.gameSeconds << " s, hit points";
    for (const int hp : end.hitPoints) out << " " << hp;
    return out;
}

// Each launch plays on a data folder of its own, so that two battles can start from the same save.
class BattleSpeedTest : public ScreenSessionFixture {
protected:
    void SetUp() override {
        ScreenSessionFixture::SetUp();
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folders_ = fs::temp_directory_path() / ("rex-speed-" + std::to_string(::getpid()) + "-" + test);
        fs::remove_all(folders_);
    }
    void TearDown() override {
        ScreenSessionFixture::TearDown();
        fs::remove_all(folders_);
    }

    // Starts the game on the folder `name` with the tutorial done, and plays the boot through.
    void Launch(const std::string& name) {
        session_.reset();
        LaunchOptions options;
        options.dataDir = folders_ / name;
        options.assetsDir = REX_ASSETS;
        options.seed = 7;
        session_ = std::make_unique<GameSession>(options);
        session_->Store().SetInt(GamTools::GuideKey, 0);
        // Reached before: no announcement stops the purchases.
        session_->Store().SetInt(GamTools::UnlockKey("Rookie"), 1);
        ASSERT_TRUE(AdvanceUntilOpen("GamUI", 4.0f));
    }

    static ComUI& Battle() { return *GlobalCanvas::Instance().FindUI<ComUI>("ComUI", UILayer::Middle); }

    // A fresh save at level 12 with the pace `speed` saved, six units bought, and the battle
    // played from the press on Play until the wheel opens; `shownFrames` counts the frames.
    BattleEnd PlayOneBattle(const std::string& folder, int speed, int& shownFrames) {
        // The board is laid out for the saved level as the game starts.
        Launch(folder);
        GamTools::SetLevel(12);
        Launch(folder);
        GamTools::SetCoinValue(5000);
        GamTools::SetBattleSpeed(speed);
        for (int unit = 0; unit < 3; ++unit) {
            Click("GamUI/ShopButs/shopPersonBut");
            Click("GamUI/ShopButs/shopDinosaurBut");
        }
        platform::FrameClock& clock = platform::Engine::Current().Clock();
        const uint64_t stepsBefore = clock.FrameCount();
        const double secondsBefore = clock.PreciseTime();
        shownFrames = 2;
        Click("GamUI/PlayBut");
        for (; !GlobalCanvas::Instance().IsOpen("TurntableUI") && shownFrames < 60 * 120; ++shownFrames) Advance(1);
        EXPECT_TRUE(GlobalCanvas::Instance().IsOpen("TurntableUI")) << "the battle did not end within two minutes";

        const VellSceneManager& board = VellSceneManager::Instance();
        BattleEnd end{board.isWin,
                      board.coinEARN,
                      GamTools::TurntableOwedCoin(),
                      {},
                      clock.FrameCount() - stepsBefore,
                      clock.PreciseTime() - secondsBefore};
        for (const auto* side : {&board.playerItemStandbys, &board.aiItemStandbys}) {
            for (const ItemStandby* unit : *side) end.hitPoints.push_back(unit->combatBase->HP);
        }
        return end;
    }

    fs::path folders_;
    const platform::Log::Silence silence_;
};

}  // namespace

// x2 is two steps of 1/60 s in each frame shown, so the same seeded battle runs through the
// same steps: its outcome, to the last hit point, cannot depend on the pace.
TEST_F(BattleSpeedTest, TheSameSeededBattleEndsTheSameAtBothPacesInHalfTheFramesAtTwo) {
    int framesAtOne = 0;
    int framesAtTwo = 0;
    const BattleEnd atOne = PlayOneBattle("x1", 1, framesAtOne);
    const BattleEnd atTwo = PlayOneBattle("x2", 2, framesAtTwo);

    ASSERT_GE(atOne.hitPoints.size(), 8u) << "a battle of a few units on each side";
    EXPECT_GT(atOne.earned, 0);
    EXPECT_EQ(atTwo, atOne);
    EXPECT_GT(atOne.steps, 600u) << "a battle of several seconds: " << atOne;
    // The press on Play is a frame at x1; the battle starts at its release and steps twice a frame.
    EXPECT_EQ(framesAtOne, static_cast<int>(atOne.steps));
    EXPECT_EQ(framesAtTwo, 1 + framesAtOne / 2);
    EXPECT_EQ(platform::Engine::Current().StepsPerFrame(), 1) << "the wheel spins at its own pace";
}

TEST_F(BattleSpeedTest, ThePacePressedInABattleIsSavedAndStartsEveryLaterBattleOfTheNextLaunch) {
    Launch("save");
    Click("GamUI/PlayBut");
    ASSERT_TRUE(GlobalCanvas::Instance().IsOpen("ComUI"));
    const platform::SceneObject& speedBut = Battle().SpeedBut->Object();
    EXPECT_TRUE(speedBut.Find("Off")->ActiveSelf());
    EXPECT_FALSE(speedBut.Find("On")->ActiveSelf());
    EXPECT_EQ(Battle().speedText->text, "SPEED ×1");
    EXPECT_EQ(platform::Engine::Current().StepsPerFrame(), 1) << "a new save plays at x1";

    Click("ComUI/SpeedBut");
    EXPECT_EQ(GamTools::Store().GetInt(GamTools::BattleSpeedKey, 0), 2) << "saved at the press";
    EXPECT_EQ(platform::Engine::Current().StepsPerFrame(), 2) << "in force at once";
    EXPECT_FALSE(speedBut.Find("Off")->ActiveSelf());
    EXPECT_TRUE(speedBut.Find("On")->ActiveSelf());
    EXPECT_EQ(Battle().speedText->text, "SPEED ×2");

    Launch("save");
    EXPECT_EQ(platform::Engine::Current().StepsPerFrame(), 1) << "the main screen is not a battle";
    Click("GamUI/PlayBut");
    ASSERT_TRUE(GlobalCanvas::Instance().IsOpen("ComUI"));
    EXPECT_EQ(platform::Engine::Current().StepsPerFrame(), 2);
    EXPECT_TRUE(Battle().SpeedBut->Object().Find("On")->ActiveSelf());
    EXPECT_EQ(Battle().speedText->text, "SPEED ×2");

    Click("ComUI/SpeedBut");
    EXPECT_EQ(GamTools::BattleSpeed(), 1) << "a second press goes back to x1";
    EXPECT_EQ(platform::Engine::Current().StepsPerFrame(), 1);
}
