/*
 * Plays the game frame by frame and checks how the boot screen hands over and how the main screen
 * shows and spends coins. Start builds a GameSession on a fresh folder named for the test, then
 * writes the tutorial and level keys; Boot also steps the engine past the boot bar until GamUI is
 * open. The tests change state through GamTools, the board or real pointer presses, then read the
 * widgets back. Screens and coins are reached through global accessors, so one session must end
 * before the next is built.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "app/GameSession.h"
#include "board/SceneNowItemData.h"
#include "board/VellSceneManager.h"
#include "core/GamTools.h"
#include "platform/base/Log.h"
#include "platform/data/Template.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/BootUI.h"
#include "ui/GamUI.h"
#include "ui/GlobalCanvas.h"

namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void Advance(int frames) {
    for (int i = 0; i < frames; ++i) platform::Engine::Current().Step(kFrame);
}

// Rounds to the nearest whole frame: 3.2 s is 192 frames. Without the added half, a quotient of
// 191.99 would be cut to 191.
void AdvanceSeconds(float seconds) { Advance(static_cast<int>(seconds / kFrame + 0.5f)); }

// A real press and release at the centre of the button, one frame each.
void Click(const platform::Button& button) {
    const platform::FRect r = button.Object().GetComponent<platform::RectTransform>()->CanvasRect();
    // Worked out once before the press, so the release lands on the same point even if a frame
    // moves the button.
    const glm::vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
    platform::Engine::Current().Pointer().Press(centre);
    Advance(1);
    platform::Engine::Current().Pointer().Release(centre);
    Advance(1);
}

// What a buy button shows. The price text is read even while its label is hidden, so it means
// something only when priceShown is true.
struct Face {
    std::string sprite;
    bool priceShown;
    std::string price;
};

Face FaceOf(const platform::Button& button) {
    // The price label has to stay the button's first child; it is found by position, not by name.
    const platform::SceneObject& label = *button.Object().Child(0);
    return {button.Object().GetComponent<platform::Image>()->sprite, label.ActiveSelf(),
            label.GetComponent<platform::Text>()->text};
}

class MainScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The process id and test name keep test processes running side by side out of each
        // other's saves.
        data_ = fs::temp_directory_path() / ("rex-main-screens-" + std::to_string(::getpid()) + "-" + test);
        fs::remove_all(data_);
        platform::Templates::ClearCache();
        platform::Log::Clear();
    }
    void TearDown() override {
        // The session ends before its folder is deleted, so it cannot write there afterwards.
        session_.reset();
        fs::remove_all(data_);
    }

    // Starts the game with the boot screen open; "Guide" is read when the boot hands over.
    void Start(int guide, int level = 1) {
        LaunchOptions options;
        options.dataDir = data_;
        options.assetsDir = REX_ASSETS;
        session_ = std::make_unique<GameSession>(options);
        // The store belongs to the session, so the keys can only be written once it exists. No
        // frame has run yet, so the boot still finds them at its hand-over.
        session_->Store().SetInt(GamTools::GuideKey, guide);
        session_->Store().SetInt(GamTools::NowLevelKey, level);
    }
    // Starts the game and plays the boot screen through.
    void Boot(int level = 1) {
        Start(0, level);
        AdvanceSeconds(3.2f);
        // A fatal assertion returns from the function it stands in, so Boot has to stay void.
        ASSERT_TRUE(GlobalCanvas::Instance().IsOpen("GamUI"));
    }
    // Finds the screen even while it is closed, which reopening it relies on. It is looked up on
    // each call because a new session may bring a new screen; with no session there is nothing to
    // find.
    static GamUI& Main() { return *GlobalCanvas::Instance().FindUI<GamUI>("GamUI", UILayer::Middle); }
    static bool MainTakesInput() { return platform::CanvasGroup::AllowsInput(Main().Object()); }

    fs::path data_;
    std::unique_ptr<GameSession> session_;
};

}  // namespace

TEST_F(MainScreensTest, BootFillsTheBarOverThreeSecondsThenHandsOverToTheMainScreen) {
    Start(0);
    GlobalCanvas& screens = GlobalCanvas::Instance();
    BootUI* boot = screens.FindUI<BootUI>("BootUI", UILayer::Middle);
    ASSERT_NE(boot, nullptr);
    EXPECT_TRUE(screens.IsOpen("BootUI"));
    EXPECT_FALSE(screens.IsOpen("GamUI"));
    // The fallback of 1 makes a missing key read as a first opening. The 0 expected at the end
    // must therefore really have been stored.
    EXPECT_EQ(session_->Store().GetInt(GamTools::IsOnceOpenGameKey, 1), 1);
    EXPECT_EQ(boot->VV->fillAmount, 0.0f);

    // The spinner turns by a fixed step per frame: nine frames are a quarter turn clockwise.
    Advance(9);
    // Turning the x axis shows the rotation without reading angles: a quarter turn clockwise takes
    // (1, 0, 0) to (0, -1, 0), which is nine steps of 10 degrees.
    const glm::vec3 turned = boot->QQ->LocalRotation() * glm::vec3(1, 0, 0);
    EXPECT_NEAR(turned.x, 0.0f, 1e-4f);
    EXPECT_NEAR(turned.y, -1.0f, 1e-4f);

    // Takes off the nine frames already played, so this stops at frame 90, half of the three
    // seconds. The next steps stop at frame 177, just before the end, and at frame 183, just after
    // it.
    AdvanceSeconds(1.5f - 9 * kFrame);
    EXPECT_NEAR(boot->VV->fillAmount, 0.5f, 0.02f);
    EXPECT_TRUE(boot->isplay);
    AdvanceSeconds(1.45f);
    EXPECT_TRUE(screens.IsOpen("BootUI"));

    AdvanceSeconds(0.1f);
    EXPECT_EQ(boot->VV->fillAmount, 1.0f);
    EXPECT_FALSE(boot->isplay);
    EXPECT_FALSE(screens.IsOpen("BootUI"));
    EXPECT_TRUE(screens.IsOpen("GamUI"));
    EXPECT_TRUE(MainTakesInput());
    EXPECT_EQ(session_->Store().GetInt(GamTools::IsOnceOpenGameKey, 1), 0);
}

TEST_F(MainScreensTest, AnUnfinishedTutorialKeepsTheMainScreenHidden) {
    const platform::Log::Silence silence;
    // Start is used here because Boot would fail: it insists on GamUI, and an unfinished tutorial
    // leads to GuideUI.
    Start(1);
    AdvanceSeconds(3.2f);
    EXPECT_FALSE(GlobalCanvas::Instance().IsOpen("BootUI"));
    EXPECT_FALSE(GlobalCanvas::Instance().IsOpen("GamUI"));
    EXPECT_TRUE(GlobalCanvas::Instance().IsOpen("GuideUI"));
}

TEST_F(MainScreensTest, BuyButtonsShowThePayingFaceAndPriceOnlyWhenTheCoinsReach) {
    Boot();
    // 100 and 99 lie on either side of the starting price. The last case follows 0 coins, so it
    // also shows the buttons turning back to the paying face.
    const struct {
        int coins;
        bool canPay;
    } cases[] = {{100, true}, {99, false}, {0, false}, {100000, true}};
    for (const auto& c : cases) {
        // No frame is stepped after this, so the coin change itself has to refresh both buttons.
        GamTools::SetCoinValue(c.coins);
        const Face person = FaceOf(*Main().shopPersonBut);
        const Face dinosaur = FaceOf(*Main().shopDinosaurBut);
        EXPECT_EQ(person.sprite, c.canPay ? "UI/Shop/shopPersonT" : "UI/Shop/shopPersonF") << c.coins;
        EXPECT_EQ(dinosaur.sprite, c.canPay ? "UI/Shop/shopDinosaurT" : "UI/Shop/shopDinosaurF") << c.coins;
        EXPECT_EQ(person.priceShown, c.canPay) << c.coins;
        EXPECT_EQ(dinosaur.priceShown, c.canPay) << c.coins;
        if (c.canPay) {
            EXPECT_EQ(person.price, "100") << c.coins;
        }
        // A face that cannot pay still takes presses: they offer an ad instead.
        EXPECT_TRUE(Main().shopPersonBut->IsInteractable()) << c.coins;
    }
}

TEST_F(MainScreensTest, APressPaysTheExactPriceAndAdvancesOnlyItsKind) {
    // With exactly 100 coins the press takes them all, fills cell 0 and raises the soldier's price
    // to 105. One coin short, it changes nothing. Cell 1 stays empty either way, so a press never
    // places two.
    const struct {
        int coins;
        int coinsAfter;
        int personPriceAfter;
        ItemEnum cell0;
    } cases[] = {{100, 0, 105, ItemEnum::Person}, {99, 99, 100, ItemEnum::Null}};
    for (const auto& c : cases) {
        Boot();
        GamTools::SetCoinValue(c.coins);
        Click(*Main().shopPersonBut);
        EXPECT_EQ(GamTools::Coin(), c.coinsAfter) << c.coins;
        EXPECT_EQ(GamTools::ShopPersonCoin(), c.personPriceAfter) << c.coins;
        EXPECT_EQ(GamTools::ShopDinosaurCoin(), 100) << c.coins;
        EXPECT_EQ(GamTools::GetPlayerItemData(0).first, c.cell0) << c.coins;
        EXPECT_EQ(GamTools::GetPlayerItemData(1).first, ItemEnum::Null) << c.coins;
        // Ended by hand because Start would otherwise build the new session while the old one
        // still lives. Deleting the folder then puts prices, cells and coins back to a new game's.
        session_.reset();
        fs::remove_all(data_);
    }
    // After the paid soldier, both buttons show the new prices once the coins reach them.
    Boot();
    GamTools::SetCoinValue(100);
    Click(*Main().shopPersonBut);
    EXPECT_EQ(GamTools::GetPlayerItemData(0).second, "Rookie");
    EXPECT_EQ(FaceOf(*Main().shopPersonBut).sprite, "UI/Shop/shopPersonF");
    // 105 is the least that reaches both prices, the raised 105 and the untouched 100, so both
    // labels are showing.
    GamTools::SetCoinValue(105);
    EXPECT_EQ(FaceOf(*Main().shopPersonBut).price, "105");
    EXPECT_EQ(FaceOf(*Main().shopDinosaurBut).price, "100");
}

TEST_F(MainScreensTest, TheCoinLabelStopsAt99999) {
    Boot();
    // Only the label is capped; the coins keep their full value, even at two thousand million.
    const std::pair<int, const char*> cases[] = {{0, "0"}, {99999, "99999"}, {100000, "99999"}, {2000000000, "99999"}};
    for (const auto& [coins, shown] : cases) {
        GamTools::SetCoinValue(coins);
        EXPECT_EQ(Main().coinText->text, shown) << coins;
        EXPECT_EQ(GamTools::Coin(), coins);
    }
}

TEST_F(MainScreensTest, BuyButtonsTakePressesOnlyWhileACellIsFree) {
    Boot();
    VellSceneManager& board = VellSceneManager::Instance();
    int placed = 0;
    // Ends only because each placed unit uses up a free cell. The buttons must take presses right
    // up to the last one.
    while (board.IsShop()) {
        EXPECT_TRUE(Main().shopPersonBut->interactable);
        board.ShopOBj(ItemEnum::Person, "Rookie");
        ++placed;
    }
    EXPECT_EQ(placed, 14);
    EXPECT_FALSE(Main().shopPersonBut->interactable);
    EXPECT_FALSE(Main().shopDinosaurBut->interactable);
    // Plenty of coins, so only the full board can be what stops the purchase.
    GamTools::SetCoinValue(90000);
    Click(*Main().shopDinosaurBut);
    EXPECT_EQ(GamTools::Coin(), 90000);

    // Emptying one cell must bring both buttons back at once, with no frame in between.
    GamTools::sceneNowItemDatas[5]->SetData(nullptr);
    EXPECT_TRUE(Main().shopPersonBut->interactable);
    EXPECT_TRUE(Main().shopDinosaurBut->interactable);
}

TEST_F(MainScreensTest, PlayHidesTheMainScreenAndReopeningShowsTheLevelAgain) {
    const platform::Log::Silence silence;
    Boot(7);
    EXPECT_EQ(Main().levelText->text, "LEVEL 7");
    Click(*Main().playBut);
    EXPECT_FALSE(GlobalCanvas::Instance().IsOpen("GamUI"));
    EXPECT_TRUE(GlobalCanvas::Instance().IsOpen("ComUI"));

    // Written while the screen is closed: the label must be read again on opening, not kept from
    // the boot.
    session_->Store().SetInt(GamTools::NowLevelKey, 8);
    Main().Open();
    EXPECT_TRUE(GlobalCanvas::Instance().IsOpen("GamUI"));
    EXPECT_TRUE(MainTakesInput());
    EXPECT_EQ(Main().levelText->text, "LEVEL 8");
}
