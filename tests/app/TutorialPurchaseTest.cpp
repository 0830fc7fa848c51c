#include <gtest/gtest.h>

#include <string>

#include "app/RelaunchFixture.h"
#include "board/ObjectPool.h"
#include "board/SceneNowItemData.h"
#include "core/GamTools.h"
#include "core/VellGameManager.h"
#include "platform/scene/SceneObject.h"
#include "ui/GlobalCanvas.h"
#include "ui/GuideUI.h"

namespace {

// The tutorial at its soldier buy step, with coins for the purchase of the first soldier, Rookie.
constexpr const char* kAtTheSoldierBuyStep = "set Guide 1\nset GuidePlan 2\nset Coin 500\n";

class TutorialPurchase : public RelaunchFixture {
protected:
    static int Step() { return GamTools::Store().GetInt(GamTools::GuidePlanKey, 0); }
    static int PriceIndex() { return GamTools::Store().GetInt(GamTools::ShopPersonIndexKey, 0); }
    static int FirstPrice() { return VellGameManager::Instance().sceneData.ShopPDCoinDatainfo.front(); }
    // Unit objects shown on the board, whether a cell holds them or not.
    static int UnitsShown() {
        int shown = 0;
        for (const auto& unit : ObjectPool::ObjBase()->Children()) shown += unit->ActiveSelf() ? 1 : 0;
        return shown;
    }
    // Units the cells of both sides hold.
    static int UnitsOnCells() {
        int held = 0;
        for (const auto* side : {&GamTools::sceneNowItemDatas, &GamTools::sceneAIItemDatas}) {
            for (const auto& cell : *side) held += cell->itemEnum != ItemEnum::Null ? 1 : 0;
        }
        return held;
    }
};

}  // namespace

// The purchase used to be saved before the step's end: a kill between the two resumed the buy
// step with its unit already bought.
TEST_F(TutorialPurchase, AKillRightAfterTheBuyLeavesThePurchaseAndTheStepEndSavedTogetherOrNeither) {
    Launch(kAtTheSoldierBuyStep);
    LaunchAndKill("until open GuideUI 5\n", [this] {
        GuideUI& guide = *GlobalCanvas::Instance().FindUI<GuideUI>("GuideUI", UILayer::Middle);
        const std::function<void()> endStep = guide.ShopButEvemt;
        guide.ShopButEvemt = [endStep] {
            // The purchase is made; the step ends next. A kill lands in between.
            KillNow();
            endStep();
        };
        Play("click GuideUI/ShopButs/shopPersonBut\n");
    });
    Launch("until open GuideUI 5\n", [] {
        const bool bought = GamTools::sceneNowItemDatas[11]->itemEnum != ItemEnum::Null;
        EXPECT_EQ(bought, Step() >= 3) << "the unit is saved exactly when the step's end is";
        EXPECT_EQ(GamTools::Coin(), bought ? 500 - FirstPrice() : 500);
        EXPECT_EQ(PriceIndex(), bought ? 1 : 0);
    });
}

// A save of an older build can still hold that state: the step ends without a second charge
// and without a second soldier stacked on the first.
TEST_F(TutorialPurchase, ABuyStepWhoseUnitIsAlreadyBoughtEndsWithoutChargingAgain) {
    Launch(std::string(kAtTheSoldierBuyStep) + "set ShopPersonIndex 1\nset PlayerItemDataEnum11 Person\n" +
           "set PlayerItemDataName11 Rookie\n");
    Launch("until open GuideUI 5\nexpect cell 11 Person:Rookie\n", [this] {
        Play("click GuideUI/ShopButs/shopPersonBut\n");
        EXPECT_EQ(GamTools::Coin(), 500);
        EXPECT_EQ(PriceIndex(), 1);
        EXPECT_EQ(Step(), 3);
        Play("expect cell 11 Person:Rookie\nexpect open GuideUI/Hints/2\n");
        EXPECT_EQ(UnitsShown(), UnitsOnCells()) << "no unit stands in no cell";
    });
    Launch("until open GuideUI 5\n", [] { EXPECT_EQ(Step(), 3); });
}
