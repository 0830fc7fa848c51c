#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "board/CollStandby.h"
#include "board/ItemStandby.h"
#include "board/SceneNowItemData.h"
#include "board/VellSceneManager.h"
#include "core/GamTools.h"
#include "core/VellGameManager.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Tweener.h"
#include "platform/ui/RectTransform.h"
#include "ui/GlobalCanvas.h"
#include "ui/GuideUI.h"
#include "ui/ScreenSessionFixture.h"

namespace {

class GuideUITest : public ScreenSessionFixture {
protected:
    // The main screen opened with the tutorial unfinished at `step`, as after a new launch,
    // with the first soldier on each of `soldierCells`.
    GuideUI& OpenAtStep(int step, std::initializer_list<int> soldierCells = {}) {
        Boot();
        for (const int cell : soldierCells) {
            VellSceneManager::Instance().GuideShopObj(cell, ItemEnum::Person, FirstSoldier());
        }
        GlobalCanvas::Instance().CloceUI("GamUI");
        session_->Store().SetInt(GamTools::GuideKey, 1);
        session_->Store().SetInt(GamTools::GuidePlanKey, step);
        GlobalCanvas::Instance().OpenUI("GamUI", UILayer::Middle);
        return *GlobalCanvas::Instance().FindUI<GuideUI>("GuideUI", UILayer::Middle);
    }
    int Step() const { return session_->Store().GetInt(GamTools::GuidePlanKey, 0); }
    static bool Shown(const GuideUI& guide, const char* path) { return guide.Object().Find(path)->ActiveSelf(); }
    static const std::string& FirstSoldier() { return VellGameManager::Instance().pDItemData.Person.front().Name; }
    static bool Pressable(int cell) {
        return GamTools::sceneNowItemDatas[static_cast<size_t>(cell)]
            ->ItemStandby()
            ->collStandby->Object()
            .ActiveSelf();
    }
};

}  // namespace

TEST_F(GuideUITest, EachStoredStepShowsOnlyItsOwnPartsOnALaunch) {
    struct Case {
        int step;
        bool play, mask, person, dinosaur, boardLocked;
        const char* hint;
    };
    const Case cases[] = {
        {1, true, false, false, false, true, nullptr},     {2, false, true, true, false, true, "Hints/1"},
        {3, false, false, false, false, false, "Hints/2"}, {4, true, false, false, false, true, nullptr},
        {5, false, true, false, true, true, "Hints/3"},    {6, false, false, false, false, false, "Hints/4"},
    };
    for (const Case& c : cases) {
        GuideUI& guide = OpenAtStep(c.step);
        SCOPED_TRACE(c.step);
        EXPECT_TRUE(GlobalCanvas::Instance().IsOpen("GuideUI"));
        EXPECT_FALSE(GlobalCanvas::Instance().IsOpen("GamUI")) << "the main screen never shows during the tutorial";
        EXPECT_EQ(Shown(guide, "PlayBut"), c.play);
        EXPECT_EQ(Shown(guide, "Mask"), c.mask);
        EXPECT_EQ(Shown(guide, "ShopButs/shopPersonBut"), c.person);
        EXPECT_EQ(Shown(guide, "ShopButs/shopDinosaurBut"), c.dinosaur);
        EXPECT_EQ(VellSceneManager::Instance().isRay, c.boardLocked);
        for (const char* hint : {"Hints/1", "Hints/2", "Hints/3", "Hints/4"}) {
            EXPECT_EQ(Shown(guide, hint), c.hint != nullptr && std::string_view(hint) == c.hint) << hint;
        }
        session_.reset();
    }
}

TEST_F(GuideUITest, PlayStoresTheNextStepBeforeTheBattleStarts) {
    OpenAtStep(1);
    Click("GuideUI/PlayBut");
    EXPECT_EQ(Step(), 2) << "a lost battle must not repeat the step";
    EXPECT_TRUE(GlobalCanvas::Instance().IsOpen("ComUI"));
    EXPECT_FALSE(GlobalCanvas::Instance().IsOpen("GuideUI"));
    EXPECT_TRUE(VellSceneManager::Instance().isCombat);
}

TEST_F(GuideUITest, APurchaseWithTooFewCoinsStillPlacesTheUnitAndStepsThePrice) {
    OpenAtStep(2);
    GamTools::SetCoinValue(0);
    const int price = GamTools::ShopPersonCoin();
    const int nextIndex = session_->Store().GetInt(GamTools::ShopPersonIndexKey, 0) + 1;
    Click("GuideUI/ShopButs/shopPersonBut");
    EXPECT_EQ(GamTools::sceneNowItemDatas[11]->itemEnum, ItemEnum::Person);
    EXPECT_EQ(GamTools::Coin(), 0);
    EXPECT_EQ(session_->Store().GetInt(GamTools::ShopPersonIndexKey, 0), nextIndex);
    EXPECT_NE(GamTools::ShopPersonCoin(), price);
    EXPECT_EQ(Step(), 3);
    EXPECT_FALSE(VellSceneManager::Instance().isRay);
}

TEST_F(GuideUITest, ThePointerSlidesAgainEachCycleUntilTheStepEnds) {
    GuideUI& guide = OpenAtStep(3);
    platform::RectTransform* finger = VellSceneManager::Instance().SetFanger(1, true);
    ASSERT_NE(finger, nullptr);
    const float start = finger->anchoredPosition.y;
    ASSERT_LT(start, 0.0f);
    AdvanceSeconds(0.25f);
    EXPECT_GT(finger->anchoredPosition.y, start);
    EXPECT_LT(finger->anchoredPosition.y, 0.0f);
    AdvanceSeconds(0.3f);
    EXPECT_LT(finger->anchoredPosition.y, start / 2.0f) << "a new cycle starts from the pointer's first place";
    EXPECT_TRUE(finger->Object().ActiveSelf());

    guide.PlanEnd3();
    EXPECT_FALSE(platform::Engine::Current().Tweens().IsTweening(finger));
    EXPECT_FLOAT_EQ(finger->anchoredPosition.y, start);
    EXPECT_EQ(Step(), 4);
    EXPECT_FALSE(GamTools::sceneNowItemDatas[2]->setValveEvemt) << "cell 2 no longer advances the tutorial";
}

TEST_F(GuideUITest, TheMoveAndMergeStepsLockTheSoldiersTheyDoNotAskFor) {
    const struct {
        int step;
        std::initializer_list<int> soldiers;
    } cases[] = {{3, {11}}, {6, {2, 11}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        OpenAtStep(c.step, c.soldiers);
        for (const int cell : c.soldiers) EXPECT_FALSE(Pressable(cell)) << "cell " << cell;
        session_.reset();
    }
}

TEST_F(GuideUITest, TheTutorialCountsTheFirstSoldierAsReached) {
    Boot();
    const std::string mark = GamTools::UnlockKey(FirstSoldier());
    ASSERT_EQ(session_->Store().GetInt(mark, 0), 0) << "a launch past the tutorial leaves the mark alone";
    OpenAtStep(1);
    EXPECT_EQ(session_->Store().GetInt(mark, 0), 1);
}

TEST_F(GuideUITest, TheLastMergeEndsTheTutorialForGood) {
    GuideUI& guide = OpenAtStep(6, {2, 11});
    ASSERT_FALSE(Pressable(11));
    ASSERT_TRUE(VellSceneManager::Instance().CoalesceEvemt);
    VellSceneManager::Instance().CoalesceEvemt();
    EXPECT_EQ(session_->Store().GetInt(GamTools::GuideKey, 1), 0);
    EXPECT_FALSE(VellSceneManager::Instance().CoalesceEvemt) << "later merges run no tutorial action";
    EXPECT_TRUE(GlobalCanvas::Instance().IsOpen("GamUI"));
    EXPECT_FALSE(GlobalCanvas::Instance().IsOpen("GuideUI"));
    EXPECT_FALSE(guide.Object().Find("Hints/4")->ActiveSelf());
    EXPECT_TRUE(Pressable(11)) << "the soldier kept still since the move step is free again";
}
