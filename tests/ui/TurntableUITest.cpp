/*
 * Checks the wheel shown after a battle: which multiplier the arrow gives, how it turns and stops,
 * and what the player is paid. OpenWheel puts the battle's result on the scene manager and opens
 * the screen, which works out its base payout from them. Each frame turns the arrow and updates
 * the multiplier and the coin button's text; the close button pays the base payout alone and
 * returns to GamUI. The helpers turn the board, the ad requests and the drawn labels into values
 * that the tests can compare.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdsCenter.h"
#include "ads/AdsController.h"
#include "app/GameProbe.h"
#include "board/VellSceneManager.h"
#include "core/GamTools.h"
#include "core/VellGameManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/SystemInfo.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/GlobalCanvas.h"
#include "ui/ScreenSessionFixture.h"
#include "ui/TurntableUI.h"

namespace {

// The multipliers of the sectors centred at 0, 45, ..., 315 degrees.
constexpr int kSectorTable[8] = {2, 4, 2, 3, 5, 4, 2, 3};

class TurntableUITest : public ScreenSessionFixture {
protected:
    // Opens the wheel as the end of a battle does, with the battle's result and earnings.
    TurntableUI& OpenWheel(bool isWin, int coinEARN) {
        // Both are set before the opening, because the screen has its payout ready as soon as it
        // opens, before a frame is stepped.
        VellSceneManager::Instance().isWin = isWin;
        VellSceneManager::Instance().coinEARN = coinEARN;
        GlobalCanvas::Instance().OpenUI("TurntableUI", UILayer::Middle);
        return *GlobalCanvas::Instance().FindUI<TurntableUI>("TurntableUI", UILayer::Middle);
    }
    static int LevelReward(int level) {
        // Levels count from 1 and the table from 0, so level 3 reads entry 2. Level 0 or one past
        // the table throws instead of reading a wrong reward.
        return VellGameManager::Instance().sceneData.LevelCoinDatainfo.at(static_cast<size_t>(level - 1));
    }
    static float ArrowAngle(const TurntableUI& wheel) { return wheel.Arr->EulerAngles().z; }
    // "cell=Kind:Name" of every occupied computer cell, and the same of a layout.
    static std::string ComputerCells() {
        std::string cells;
        for (int i = 0; i < GamTools::CellCount; ++i) {
            const std::string cell = GameProbe::ComputerCell(i);
            if (cell != "Null") cells += std::to_string(i) + "=" + cell + " ";
        }
        return cells;
    }
    // Has to write exactly what ComputerCells writes, trailing space included, since the two are
    // compared as text: a Hatchling on cell 3 gives "3=Dinosaur:Hatchling ". The map runs in
    // rising cell order, as the loop there does.
    static std::string LayoutText(const std::map<int, std::string>& layout) {
        std::string cells;
        for (const auto& [cell, name] : layout) {
            cells +=
                std::to_string(cell) + "=" + std::string(ItemEnumName(GamTools::GetObjEnum(name))) + ":" + name + " ";
        }
        return cells;
    }
    static bool CloseButtonShown(const TurntableUI& wheel) { return wheel.CloseBut->Object().ActiveInHierarchy(); }
    static bool RewardedAdAsked() {
        // Requests pile up until they are cleared, so clear them before the press being tested.
        const std::vector<AdRequest> requests = AdsController::Instance().Requested();
        return std::any_of(requests.begin(), requests.end(),
                           [](const AdRequest& r) { return r.format == AdsType::rewarded; });
    }
    static std::string LabelOf(const TurntableUI& wheel, std::string_view path) {
        const platform::SceneObject* label = wheel.Object().Find(path);
        // A missing label comes back as text naming its path, so the comparison fails readably
        // instead of following a null pointer.
        return label == nullptr ? "(no " + std::string(path) + ")" : label->GetComponent<platform::Text>()->text;
    }

    // The text of the sector label that the arrow's tip points at, as drawn.
    static std::string LabelUnderArrow(const TurntableUI& wheel) {
        const platform::CanvasFrame arrow = wheel.Arr->GetComponent<platform::RectTransform>()->Frame();
        std::string pointedAt;
        float smallestTurn = std::numeric_limits<float>::max();
        for (const auto& child : wheel.BG->Children()) {
            // Searching backwards from position 0 can match only at the start of the name, so this
            // keeps the children whose names begin with "Sector".
            if (child->Name().rfind("Sector", 0) != 0) continue;
            const platform::FRect r = child->GetComponent<platform::RectTransform>()->CanvasRect();
            // In the arrow's own units the tip points along +y.
            const glm::vec2 local = arrow.ToLocal({r.x + r.w / 2, r.y + r.h / 2});
            // The angle away from the tip, the same on either side: 0 straight ahead, a quarter of
            // pi at (-1, 1), pi directly behind. The smallest one wins; on a tie the earlier child
            // stays.
            const float turn = std::atan2(std::abs(local.x), local.y);
            if (turn < smallestTurn) {
                smallestTurn = turn;
                pointedAt = child->GetComponent<platform::Text>()->text;
            }
        }
        return pointedAt;
    }
};

}  // namespace

// Needs no game, as the sector is worked out from the angle alone. Borders lie at odd multiples of
// 22.5 degrees, which floats hold exactly. A x2 sector takes both of its borders, while x5 takes
// neither: 157.5 goes to x3 and 202.5 to x4.
TEST(TurntableSectors, EachAngleGivesItsSectorAndBordersGoToTheSectorTestedFirst) {
    const struct {
        float angle;
        int multiplier;
    } cases[] = {
        {0.0f, 2},   {45.0f, 4},  {90.0f, 2}, {135.0f, 3}, {180.0f, 5}, {225.0f, 4}, {270.0f, 2},
        {315.0f, 3}, {22.5f, 2},  {67.5f, 2}, {112.5f, 2}, {157.5f, 3}, {202.5f, 4}, {247.5f, 2},
        {292.5f, 2}, {337.5f, 2}, {22.6f, 4}, {157.6f, 5}, {202.4f, 5}, {359.9f, 2}, {112.6f, 3},
    };
    for (const auto& c : cases) EXPECT_EQ(TurntableUI::SectorMultiplier(c.angle), c.multiplier) << c.angle;
}

TEST_F(TurntableUITest, TheArrowPointsAtTheLabelOfTheSectorItPays) {
    Boot();
    TurntableUI& wheel = OpenWheel(false, 10);
    for (int sector = 0; sector < 8; ++sector) {
        // The arrow is placed by hand and no frame is stepped, so it stays at the centre of the
        // sector. The multiplier, the text and the drawn label must all agree there: sector 1
        // gives x4, "40" and "×4".
        wheel.Arr->SetLocalEulerAngles({0.0f, 0.0f, 45.0f * static_cast<float>(sector)});
        wheel.SetCoinText();
        EXPECT_EQ(wheel.coinBase, kSectorTable[sector]) << "sector " << sector;
        EXPECT_EQ(wheel.coinText->text, std::to_string(10 * kSectorTable[sector])) << "sector " << sector;
        EXPECT_EQ(LabelUnderArrow(wheel), "×" + std::to_string(kSectorTable[sector])) << "sector " << sector;
    }
}

TEST_F(TurntableUITest, TheArrowTurnsTenDegreesAFrameAndTheCoinButtonFollowsIt) {
    Boot();
    TurntableUI& wheel = OpenWheel(false, 7);
    ASSERT_NEAR(ArrowAngle(wheel), 0.0f, 1e-3f);
    // Frames are counted from the opening, so each step advances only the difference. Three frames
    // make 30 degrees, past the border at 22.5 and into x4; 36 make a full turn, back to x2.
    const struct {
        int frames;
        int multiplier;
    } steps[] = {{1, 2}, {3, 4}, {10, 2}, {14, 3}, {18, 5}, {23, 4}, {27, 2}, {32, 3}, {36, 2}};
    int done = 0;
    for (const auto& step : steps) {
        Advance(step.frames - done);
        done = step.frames;
        // Both sides are reduced to one turn, so it does not matter whether the arrow's angle
        // wraps or keeps growing.
        EXPECT_NEAR(std::fmod(ArrowAngle(wheel), 360.0f), std::fmod(10.0f * static_cast<float>(done), 360.0f), 0.01f)
            << done << " frames";
        EXPECT_EQ(wheel.coinBase, step.multiplier) << done << " frames";
        EXPECT_EQ(wheel.coinText->text, std::to_string(7 * step.multiplier)) << done << " frames";
    }
}

TEST_F(TurntableUITest, EachOpeningStartsTheArrowWhereTheLastOneStoppedIt) {
    Boot();
    TurntableUI& wheel = OpenWheel(false, 5);
    AdvanceSeconds(2.05f);
    Click("TurntableUI/CloseBut");
    ASSERT_FALSE(GlobalCanvas::Instance().IsOpen("TurntableUI"));
    const float stoppedAt = ArrowAngle(wheel);
    // 123 frames turn the arrow 1230 degrees, which is 150 past three full turns, and the click
    // adds a little. Had it stopped near 0, a wheel that resets on opening would pass unnoticed.
    // std::remainder gives the signed shortest turn, so 359 degrees counts as 1 away.
    ASSERT_GT(std::abs(std::remainder(stoppedAt, 360.0f)), 20.0f) << "stopped away from the opening angle";

    OpenWheel(false, 5);
    EXPECT_NEAR(std::remainder(ArrowAngle(wheel) - stoppedAt, 360.0f), 0.0f, 0.01f) << "not turned back";
    Advance(1);
    EXPECT_NEAR(std::remainder(ArrowAngle(wheel) - stoppedAt, 360.0f), 10.0f, 0.01f) << "and turning on from there";
}

TEST_F(TurntableUITest, TheBasePayoutIsTheLevelRewardOfAWinPlusTheEarningsAndTheCloseButtonPaysItOnce) {
    const struct {
        bool isWin;
        int coinEARN;
        int level;
    } cases[] = {{false, 0, 1}, {false, 25, 4}, {true, 0, 1}, {true, 13, 3}};
    for (const auto& c : cases) {
        const std::string label = std::string(c.isWin ? "won" : "lost") + " level " + std::to_string(c.level);
        Boot(c.level);
        const int expected = (c.isWin ? LevelReward(c.level) : 0) + c.coinEARN;
        // The save carries over from one case to the next, so the coins are set anew for each.
        GamTools::SetCoinValue(40);
        TurntableUI& wheel = OpenWheel(c.isWin, c.coinEARN);
        EXPECT_EQ(wheel.Win->ActiveSelf(), c.isWin) << label;
        EXPECT_EQ(wheel.Die->ActiveSelf(), !c.isWin) << label;
        EXPECT_EQ(wheel.earningsCoin, expected) << label;
        // Three frames carry a new wheel's arrow into x4, so the text shows a multiple while the
        // close button still pays the plain amount.
        Advance(3);
        EXPECT_TRUE(wheel.isPlay) << label << ": even a payout of 0 spins";
        EXPECT_EQ(wheel.coinText->text, std::to_string(wheel.coinBase * expected)) << label;

        AdvanceSeconds(2.0f);
        Click("TurntableUI/CloseBut");
        EXPECT_EQ(GamTools::Coin(), 40 + expected) << label << ": the close button pays x1";
        EXPECT_FALSE(GlobalCanvas::Instance().IsOpen("TurntableUI")) << label;
        EXPECT_TRUE(GlobalCanvas::Instance().IsOpen("GamUI")) << label;
        session_.reset();
    }
}

TEST_F(TurntableUITest, TheCloseButtonIsHiddenForTwoSecondsAfterEveryOpening) {
    Boot();
    // The second opening shows that the wait starts again rather than staying used up. It is
    // looked at after 117 frames, still hidden, and after 123, shown.
    for (int opening = 1; opening <= 2; ++opening) {
        TurntableUI& wheel = OpenWheel(false, 5);
        EXPECT_FALSE(CloseButtonShown(wheel)) << "opening " << opening;
        AdvanceSeconds(1.95f);
        EXPECT_FALSE(CloseButtonShown(wheel)) << "opening " << opening;
        AdvanceSeconds(0.1f);
        EXPECT_TRUE(CloseButtonShown(wheel)) << "opening " << opening;
        Click("TurntableUI/CloseBut");
        ASSERT_FALSE(GlobalCanvas::Instance().IsOpen("TurntableUI"));
    }
}

TEST_F(TurntableUITest, TheCloseButtonPaysOnceAtX1EvenAfterTheArrowStoppedOnX5) {
    Boot(2);
    GamTools::SetCoinValue(100);
    TurntableUI& wheel = OpenWheel(false, 30);
    while (wheel.coinBase != 5) Advance(1);
    // The arrow enters x5 at 160 degrees and would leave it only after 200, so the two frames of
    // the click cannot carry it out.
    Click("TurntableUI/CoinBut");
    EXPECT_FALSE(wheel.isPlay);
    const float stoppedAt = ArrowAngle(wheel);
    // Long enough for the close button to appear, and for a stopped arrow to prove that it stays
    // put.
    AdvanceSeconds(2.0f);
    EXPECT_EQ(ArrowAngle(wheel), stoppedAt) << "the arrow stays stopped";
    EXPECT_EQ(wheel.coinBase, 5);
    EXPECT_EQ(wheel.coinText->text, "150");
    EXPECT_EQ(GamTools::Coin(), 100) << "no rewarded ad, nothing paid";

    // The board still stands as the boot laid it out for level 1; the close lays out level 2.
    const std::string levelTwo = LayoutText(GamTools::GetAISceneItemData(1));
    // If both layouts were equal, the check after the close would prove nothing.
    ASSERT_NE(ComputerCells(), levelTwo);
    Click("TurntableUI/CloseBut");
    // 100 plus the plain 30, not the 150 that the coin button shows.
    EXPECT_EQ(GamTools::Coin(), 130);
    EXPECT_TRUE(GlobalCanvas::Instance().IsOpen("GamUI"));
    EXPECT_EQ(ComputerCells(), levelTwo);

    // A reward that arrives after the close must neither pay again nor reopen anything.
    wheel.Close();
    EXPECT_EQ(GamTools::Coin(), 130);
    EXPECT_FALSE(GlobalCanvas::Instance().IsOpen("TurntableUI"));
}

TEST_F(TurntableUITest, EarningsNearTheCoinLimitPayTheLimitInsteadOfOverflowing) {
    Boot(2);
    // One below the largest 32-bit value, so adding the win's reward already reaches the limit.
    // Multiplying by 5 and adding to the coins held must stop there too.
    TurntableUI& wheel = OpenWheel(true, std::numeric_limits<int32_t>::max() - 1);
    EXPECT_EQ(wheel.earningsCoin, std::numeric_limits<int32_t>::max());
    while (wheel.coinBase != 5) Advance(1);
    EXPECT_EQ(wheel.coinText->text, std::to_string(std::numeric_limits<int32_t>::max()));
    AdvanceSeconds(2.0f);
    Click("TurntableUI/CloseBut");
    EXPECT_EQ(GamTools::Coin(), std::numeric_limits<int32_t>::max());
}

TEST_F(TurntableUITest, TheCoinButtonOffersAnAdOnlyForSomethingToMultiplyAndTheWheelSpinsEitherWay) {
    for (const int coinEARN : {0, 5}) {
        SCOPED_TRACE("base payout " + std::to_string(coinEARN));
        Boot();
        AdvanceSeconds(1.0f);
        // Without a loaded ad, a press that asks for none would prove nothing about the payout.
        ASSERT_TRUE(AdsCenter::Instance().IsLoaded()) << "a rewarded ad is there to be asked for";
        TurntableUI& wheel = OpenWheel(false, coinEARN);
        AdvanceSeconds(0.5f);
        // Drops whatever was asked for earlier, so that only the press below counts.
        AdsController::Instance().ClearRequested();
        EXPECT_EQ(wheel.coinBut->interactable, coinEARN > 0);
        Click("TurntableUI/CoinBut");
        EXPECT_EQ(RewardedAdAsked(), coinEARN > 0);
        EXPECT_EQ(wheel.isPlay, coinEARN == 0) << "only a press that asks for an ad stops the arrow";
    }
}

// Every word on the wheel is the player's language: the banners, the caption and its hint,
// the close button's payout and the sector labels.
TEST_F(TurntableUITest, TheWheelSpeaksThePlayersLanguage) {
    // Set before Boot so that the whole session starts in Chinese. The destructor clears it even
    // when an assertion leaves the test early.
    struct LanguageOverride {
        LanguageOverride() { platform::SystemInfo::SetLanguageOverride("ChineseSimplified"); }
        ~LanguageOverride() { platform::SystemInfo::SetLanguageOverride(""); }
    } chinese;
    Boot();
    TurntableUI& wheel = OpenWheel(true, 4);
    AdvanceSeconds(2.05f);
    EXPECT_EQ(LabelOf(wheel, "Win/Label"), "胜利！");
    // The battle was won, so this banner is hidden; its words are checked all the same.
    EXPECT_EQ(LabelOf(wheel, "Die/Label"), "失败");
    EXPECT_EQ(LabelOf(wheel, "Caption"), "金币翻倍！");
    EXPECT_EQ(LabelOf(wheel, "Hint"), "看完广告才能翻倍");
    EXPECT_EQ(LabelOf(wheel, "CloseBut/Label"), "领取 " + std::to_string(LevelReward(1) + 4));
    // Sector 4 is centred at 180 degrees, the only x5.
    EXPECT_EQ(LabelOf(wheel, "BG/Sector4"), "×5");
}
