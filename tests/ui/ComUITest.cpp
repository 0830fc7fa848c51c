/*
 * Plays two battles in a row to check that the battle screen shows the values of its own battle's
 * start. The first win raises the level and earns coins, yet the closed screen keeps its old texts
 * until the next press on Play opens it again. Both battles use the one ComUI instance that the
 * canvas keeps.
 */
#include <gtest/gtest.h>

#include "board/VellSceneManager.h"
#include "core/GamTools.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "ui/ComUI.h"
#include "ui/GlobalCanvas.h"
#include "ui/ScreenSessionFixture.h"

namespace {

class ComUITest : public ScreenSessionFixture {
protected:
    static ComUI& Battle() { return *GlobalCanvas::Instance().FindUI<ComUI>("ComUI", UILayer::Middle); }
};

}  // namespace

TEST_F(ComUITest, ShowsTheLevelBeingFoughtAndTheCoinsOfTheBattleStartUntilTheWheel) {
    Boot();
    // The purchase takes 100 of these 500 coins, which leaves the 400 expected below.
    GamTools::SetCoinValue(500);
    Click("GamUI/ShopButs/shopDinosaurBut");
    Click("GamUI/PlayBut");
    ASSERT_TRUE(GlobalCanvas::Instance().IsOpen("ComUI"));
    EXPECT_TRUE(platform::CanvasGroup::AllowsInput(Battle().Object()));
    EXPECT_EQ(Battle().levelText->text, "LEVEL 1");
    EXPECT_EQ(Battle().coinText->text, "400");

    // Two dinosaurs against one soldier: the battle is won, and its earnings wait for the wheel.
    ASSERT_TRUE(AdvanceUntilOpen("TurntableUI", 60.0f));
    ASSERT_TRUE(VellSceneManager::Instance().isWin);
    EXPECT_GT(VellSceneManager::Instance().coinEARN, 0);
    EXPECT_FALSE(GlobalCanvas::Instance().IsOpen("ComUI"));
    // Closing must also turn off the screen's input, not only hide it.
    EXPECT_FALSE(platform::CanvasGroup::AllowsInput(Battle().Object()));
    EXPECT_EQ(Battle().coinText->text, "400");
    EXPECT_EQ(Battle().levelText->text, "LEVEL 1");
    EXPECT_EQ(GamTools::Level(), 2) << "the win raises the level once the battle screen has closed";

    // The same screen serves the next battle, following the coins the wheel paid.
    AdvanceSeconds(2.0f);
    Click("TurntableUI/CloseBut");
    Click("GamUI/PlayBut");
    ASSERT_TRUE(GlobalCanvas::Instance().IsOpen("ComUI"));
    EXPECT_EQ(Battle().levelText->text, "LEVEL 2");
    EXPECT_EQ(Battle().coinText->text, std::to_string(GamTools::Coin()));
    // More than the 400 left after the purchase, so the wheel did pay and the text above isn't
    // merely an unchanged value.
    EXPECT_GT(GamTools::Coin(), 400);
}
