/*
 * Opens the tutorial screen in a booted game session and checks what it shows, when the board is
 * locked, what it stores and how its pointer moves. A test boots a session, may lay out units,
 * stores a step number and reopens the main screen, which gives way to the tutorial. The test then
 * presses buttons, calls a step's end or lets time pass, and reads the store, the board and the
 * screen objects. Board, managers and store are shared state, so loops over several cases drop the
 * session before the next one. The box helpers bring interface rectangles and world-space drawings
 * to one pixel space, so that overlaps can be tested.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "board/CollStandby.h"
#include "board/ItemStandby.h"
#include "board/SceneNowItemData.h"
#include "board/VellSceneManager.h"
#include "core/GamTools.h"
#include "core/VellGameManager.h"
#include "platform/base/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/SvgHeader.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Tweener.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "ui/GlobalCanvas.h"
#include "ui/GuideUI.h"
#include "ui/ScreenSessionFixture.h"

namespace {

// One entry of a board for SetBoard to lay out, so {11, ItemEnum::Person} puts the catalogue's
// first soldier on cell 11.
struct Unit {
    int cell;
    ItemEnum kind;
    const char* name = nullptr;  // none: the kind's first record
};

// Canvas pixels, y down.
struct Box {
    float left, top, right, bottom;
    // The comparisons are strict, so boxes that only share an edge do not overlap: with one ending
    // at x 100 and the other starting there, 100 < 100 is false. Both axes must overlap for a true
    // result.
    bool Overlaps(const Box& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

// Lets a failed overlap check print the two boxes in its message.
std::ostream& operator<<(std::ostream& out, const Box& box) {
    return out << "(" << box.left << ", " << box.top << ") - (" << box.right << ", " << box.bottom << ")";
}

// Turns origin and size into edges: x 10 with width 200 gives left 10 and right 210. Comparing the
// result with boxes from Around relies on the canvas and the camera's screen points sharing one
// pixel scale.
Box BoxOf(const platform::RectTransform& rect) {
    const platform::FRect r = rect.CanvasRect();
    return {r.x, r.y, r.x + r.w, r.y + r.h};
}

// Starts from an inside-out box, so the first point sets all four edges and later points can only
// widen it. An empty list would return the inside-out box, which overlaps nothing within its
// limits. The main camera must exist, so a session has to be booted first.
Box Around(std::initializer_list<glm::vec3> worldPoints) {
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const glm::vec3 world : worldPoints) {
        const glm::vec3 p = platform::Camera::Main()->WorldToScreenPoint(world);
        box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x), std::max(box.bottom, p.y)};
    }
    return box;
}

// The tile of player cell `cell` as the board's canvas draws it.
Box CellAsDrawn(int cell) {
    const platform::SceneObject& tile = GamTools::sceneNowItemDatas[static_cast<size_t>(cell)]->_Toggle->Object();
    // The corners are taken at half the size to either side of the tile's own origin, so the
    // origin is treated as its centre.
    const glm::vec2 half = tile.GetComponent<platform::RectTransform>()->sizeDelta / 2.0f;
    const glm::mat4& toWorld = tile.LocalToWorld();
    // The w of 1 makes the matrix apply the tile's position as well as its rotation and scale.
    const auto corner = [&](float x, float y) { return glm::vec3(toWorld * glm::vec4(x, y, 0.0f, 1.0f)); };
    // Two opposite corners would not bound a tile that is turned or seen at an angle, so all four
    // are projected.
    return Around({corner(-half.x, -half.y), corner(half.x, -half.y), corner(-half.x, half.y), corner(half.x, half.y)});
}

// The unit's figure, badge included, as it stands upright at its feet.
Box FigureAsDrawn(const ItemStandby& unit) {
    const auto& body = *unit.Object().Find("Body")->GetComponent<platform::SpriteRenderer>();
    const platform::Camera& camera = *platform::Camera::Main();
    const glm::vec3 feet = camera.WorldToScreenPoint(body.Object().Position());
    // Height in pixels is the sprite's height times its vertical scale times the pixels per unit
    // at the depth of the feet: 2 units at scale 1.5 and 40 pixels per unit give 120.
    const float height = body.height * body.Object().LossyScale().y * camera.PixelsPerUnitAt(feet.z);
    // The aspect is width over height, read from the sprite's own SVG: a height of 120 at an
    // aspect of 0.5 gives a width of 60.
    const float width =
        height * platform::SvgHeader::Load(std::string(REX_ASSETS) + "/" + body.sprite + ".svg").Aspect();
    // The pivot is the fraction of the drawn size at which the feet lie, counted from the left and
    // from the top. A pivot of (0.5, 1) centres the figure on its feet and puts its bottom edge at
    // them.
    const float left = feet.x - body.pivot.x * width;
    const float top = feet.y - body.pivot.y * height;
    return {left, top, left + width, top + height};
}

// Fixture that brings the tutorial up at a chosen step, on the board a launch makes or on one the
// test lays out. The session, the clicks and the passing of time come from the base fixture.
class GuideUITest : public ScreenSessionFixture {
protected:
    // The main screen opened with the tutorial unfinished at `step`, as after a new launch,
    // with the first soldier on each of `soldierCells`.
    GuideUI& OpenAtStep(int step, std::initializer_list<int> soldierCells = {}) {
        Boot();
        for (const int cell : soldierCells) {
            // The soldiers are placed before the step opens, so the tutorial finds them there when
            // it decides which units to lock.
            VellSceneManager::Instance().GuideShopObj(cell, ItemEnum::Person, FirstSoldier());
        }
        return OpenTutorial(step);
    }
    // The board of the launch replaced by `units` alone.
    static void SetBoard(const std::vector<Unit>& units) {
        for (const auto& cell : GamTools::sceneNowItemDatas) {
            // The unit is fetched through its cell, so it is recycled before the cell's data is
            // cleared. A cell without a unit only has its data cleared.
            if (ItemStandby* unit = cell->ItemStandby()) unit->Recycle();
            cell->SetData(nullptr);
        }
        const PDItemData& catalogue = VellGameManager::Instance().pDItemData;
        for (const Unit& unit : units) {
            // Any kind but Person takes the dinosaur list. The list picked must not be empty,
            // because front() is read even when the unit brings its own name.
            const std::string& first =
                unit.kind == ItemEnum::Person ? catalogue.Person.front().Name : catalogue.Dinosaur.front().Name;
            VellSceneManager::Instance().GuideShopObj(unit.cell, unit.kind, unit.name ? unit.name : first);
        }
    }
    // Closes the main screen, stores the tutorial as unfinished (1; its end writes 0) together
    // with the step, and opens the main screen again. Both keys must be written before OpenUI,
    // since that opening is what leads to the tutorial. It does not boot, so a test can prepare
    // board, coins and counters between Boot and this call.
    GuideUI& OpenTutorial(int step) {
        GlobalCanvas::Instance().CloceUI("GamUI");
        session_->Store().SetInt(GamTools::GuideKey, 1);
        session_->Store().SetInt(GamTools::GuidePlanKey, step);
        GlobalCanvas::Instance().OpenUI("GamUI", UILayer::Middle);
        return *GlobalCanvas::Instance().FindUI<GuideUI>("GuideUI", UILayer::Middle);
    }
    static glm::vec3 CellPlace(int cell) {
        return GamTools::sceneNowItemDatas[static_cast<size_t>(cell)]->_Toggle->Object().Position();
    }
    // A missing key reads as 0, which is none of the steps 1 to 6, so a step that was never stored
    // fails the comparison.
    int Step() const { return session_->Store().GetInt(GamTools::GuidePlanKey, 0); }
    // Reads the object's own flag and ignores its parents, so a part can count as shown while
    // something above it is off. The path must exist, as the result of Find is used unchecked.
    static bool Shown(const GuideUI& guide, const char* path) { return guide.Object().Find(path)->ActiveSelf(); }
    static const std::string& FirstSoldier() { return VellGameManager::Instance().pDItemData.Person.front().Name; }
    // Tells whether the collider object of the unit on the cell is switched on. The cell must hold
    // a unit, since the pointer is followed without a test.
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
    // Steps 1 and 4 show the play button without a hint, 2 and 5 one shop button with the mask and
    // a hint, 3 and 6 a hint alone. The board is free in steps 3 and 6, where the player has to
    // drag a unit.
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
            // All four hints are checked, so one left over from another step fails. The null test
            // comes first because a string_view must not be compared with a null pointer; with no
            // hint expected, all four have to be hidden.
            EXPECT_EQ(Shown(guide, hint), c.hint != nullptr && std::string_view(hint) == c.hint) << hint;
        }
        // Ends the session, so the next case boots anew and takes nothing over from this one.
        session_.reset();
    }
}

// The step already reads 2 while the battle is still running, which shows that it is stored at the
// press and not at the battle's end.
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
    // The price and the index are read before the click, because the purchase changes both.
    const int price = GamTools::ShopPersonCoin();
    const int nextIndex = session_->Store().GetInt(GamTools::ShopPersonIndexKey, 0) + 1;
    Click("GuideUI/ShopButs/shopPersonBut");
    EXPECT_EQ(GamTools::sceneNowItemDatas[11]->itemEnum, ItemEnum::Person);
    // The purchase leaves the count at 0 and does not take it below.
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
    // The first place lies below zero and the slide runs up towards 0, so a larger y means further
    // along.
    const float start = finger->anchoredPosition.y;
    ASSERT_LT(start, 0.0f);
    AdvanceSeconds(0.25f);
    EXPECT_GT(finger->anchoredPosition.y, start);
    EXPECT_LT(finger->anchoredPosition.y, 0.0f);
    AdvanceSeconds(0.3f);
    // With a start of -200, the pointer must be below -100 after 0.55 s in all. It had risen at
    // 0.25 s, so being back in the first half shows that a cycle takes less than 0.55 s and then
    // begins again.
    EXPECT_LT(finger->anchoredPosition.y, start / 2.0f) << "a new cycle starts from the pointer's first place";
    EXPECT_TRUE(finger->Object().ActiveSelf());

    // Ends the step directly, without a drag on the board. The tween must go and the pointer must
    // return to its first place, or a later slide would begin wherever this one stopped.
    guide.PlanEnd3();
    EXPECT_FALSE(platform::Engine::Current().Tweens().IsTweening(finger));
    EXPECT_FLOAT_EQ(finger->anchoredPosition.y, start);
    EXPECT_EQ(Step(), 4);
    EXPECT_FALSE(GamTools::sceneNowItemDatas[2]->setValveEvemt) << "cell 2 no longer advances the tutorial";
}

TEST_F(GuideUITest, TheMoveAndMergeStepsLockTheSoldiersTheyDoNotAskFor) {
    const struct {
        int step;
        // In the step 6 case one soldier stands on cell 2, the target of the merge, and has to be
        // locked there just like the one on 11.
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
    // This first launch runs without the tutorial and shows the mark unset, so the 1 read at the
    // end comes from the opening at step 1.
    Boot();
    const std::string mark = GamTools::UnlockKey(FirstSoldier());
    ASSERT_EQ(session_->Store().GetInt(mark, 0), 0) << "a launch past the tutorial leaves the mark alone";
    OpenAtStep(1);
    EXPECT_EQ(session_->Store().GetInt(mark, 0), 1);
}

TEST_F(GuideUITest, TheLastMergeEndsTheTutorialForGood) {
    GuideUI& guide = OpenAtStep(6, {2, 11});
    // Checks that the soldier is locked beforehand, so that finding it pressable at the end proves
    // a change.
    ASSERT_FALSE(Pressable(11));
    ASSERT_TRUE(VellSceneManager::Instance().CoalesceEvemt);
    // Runs the stored merge action by hand, in place of a merge on the board.
    VellSceneManager::Instance().CoalesceEvemt();
    // The default of 1 makes a missing key fail, so the 0 must really have been written.
    EXPECT_EQ(session_->Store().GetInt(GamTools::GuideKey, 1), 0);
    EXPECT_FALSE(VellSceneManager::Instance().CoalesceEvemt) << "later merges run no tutorial action";
    EXPECT_TRUE(GlobalCanvas::Instance().IsOpen("GamUI"));
    EXPECT_FALSE(GlobalCanvas::Instance().IsOpen("GuideUI"));
    EXPECT_FALSE(guide.Object().Find("Hints/4")->ActiveSelf());
    EXPECT_TRUE(Pressable(11)) << "the soldier kept still since the move step is free again";
}

TEST_F(GuideUITest, TheMoveAndMergeStepsLightTheTargetCellAndSlideTheHandFromTheUnitToIt) {
    // The finger value picks the pointer asked of SetFanger and from is the cell where its slide
    // begins. Step 3 leads the dinosaur from 12 to 2, step 6 the one on 1 to its partner on 2, so
    // cell 2 is the target both times.
    const struct {
        int step, finger, from;
        std::vector<Unit> board;
    } cases[] = {
        {3, 1, 12, {{11, ItemEnum::Person}, {12, ItemEnum::Dinosaur}}},
        {6, 2, 1, {{11, ItemEnum::Person}, {2, ItemEnum::Dinosaur}, {1, ItemEnum::Dinosaur}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        Boot();
        // The board has to be in place before the tutorial opens, because the hand is expected on
        // the dinosaur's cell straight away.
        SetBoard(c.board);
        GuideUI& guide = OpenTutorial(c.step);
        platform::RectTransform* hand = VellSceneManager::Instance().SetFanger(c.finger, true);
        ASSERT_NE(hand, nullptr);
        // The glow is looked up under the hand's parent, so the two belong to the same pointer
        // group.
        platform::SceneObject* glow = GamTools::FindChild(*hand->Object().Parent(), "Glow");
        ASSERT_NE(glow, nullptr);
        EXPECT_TRUE(glow->ActiveInHierarchy());
        EXPECT_NEAR(glm::distance(glow->Position(), CellPlace(2)), 0.0f, 1e-3f) << "cell 2 is the one that glows";
        EXPECT_NEAR(glm::distance(hand->Object().Position(), CellPlace(c.from)), 0.0f, 1e-3f);
        const uint8_t before = glow->GetComponent<platform::Image>()->color.a;
        AdvanceSeconds(0.25f);
        EXPECT_NE(glow->GetComponent<platform::Image>()->color.a, before) << "the glow pulses";
        const float path = glm::distance(CellPlace(c.from), CellPlace(2));
        // This makes 0.45 s in all, late in the slide: on a path of length 10 the hand must be
        // within 1.5 of cell 2. At 0.55 s it must be within 2.5 of its first cell, so the restart
        // falls between the two moments.
        AdvanceSeconds(0.2f);
        EXPECT_LT(glm::distance(hand->Object().Position(), CellPlace(2)), 0.15f * path) << "it nears cell 2 in 0.45 s";
        AdvanceSeconds(0.1f);
        EXPECT_LT(glm::distance(hand->Object().Position(), CellPlace(c.from)), 0.25f * path) << "and slides again";

        c.step == 3 ? guide.PlanEnd3() : guide.PlanEnd6();
        EXPECT_FALSE(glow->ActiveInHierarchy()) << "the step's end puts the glow out";
        EXPECT_FALSE(hand->Object().ActiveInHierarchy());
        session_.reset();
    }
}

TEST_F(GuideUITest, TheHandStartsWhereverTheDinosaurHasBeenMoved) {
    Boot();
    SetBoard({{11, ItemEnum::Person}, {7, ItemEnum::Dinosaur}});
    OpenTutorial(3);
    platform::RectTransform* hand = VellSceneManager::Instance().SetFanger(1, true);
    EXPECT_NEAR(glm::distance(hand->Object().Position(), CellPlace(7)), 0.0f, 1e-3f);
    // Moves the dinosaur in the middle of a slide without telling the tutorial, so the hand can
    // follow only if the start is read again for the next cycle.
    SetBoard({{11, ItemEnum::Person}, {3, ItemEnum::Dinosaur}});
    AdvanceSeconds(0.55f);
    // The slide heads for cell 2, so a hand nearer to cell 3 is still early on a path that began
    // there.
    EXPECT_LT(glm::distance(hand->Object().Position(), CellPlace(3)),
              glm::distance(hand->Object().Position(), CellPlace(2)))
        << "the next slide starts on the dinosaur's new cell, across the row";
}

TEST_F(GuideUITest, TheMoveAndMergeHintsNameTheGlowingCell) {
    for (const auto& [step, label] : {std::pair{3, "Hints/2/Text"}, std::pair{6, "Hints/4/Text"}}) {
        const GuideUI& guide = OpenAtStep(step);
        // The search is case-sensitive, so the hint has to hold the word in lower case.
        EXPECT_NE(guide.Object().Find(label)->GetComponent<platform::Text>()->text.find("glowing"), std::string::npos)
            << label;
        session_.reset();
    }
}

TEST_F(GuideUITest, AStoredStepOutsideOneToSixResumesWhereTheBoardStands) {
    // Every case makes the opening log a message. The silence lasts for the whole test, and the
    // log can still be searched for the text.
    const platform::Log::Silence silence;
    const std::vector<Unit> fresh = {{12, ItemEnum::Dinosaur}};
    const std::vector<Unit> soldierBought = {{11, ItemEnum::Person}, {12, ItemEnum::Dinosaur}};
    const std::vector<Unit> dinosaurMoved = {{11, ItemEnum::Person}, {2, ItemEnum::Dinosaur}};
    const std::vector<Unit> pairToMerge = {{11, ItemEnum::Person}, {2, ItemEnum::Dinosaur}, {1, ItemEnum::Dinosaur}};
    const std::vector<Unit> merged = {{11, ItemEnum::Person}, {2, ItemEnum::Dinosaur, "Raptor"}};
    const std::vector<Unit> nothingToMove = {{11, ItemEnum::Person}};
    // The outcome follows the board and the purchase counts, not the stored number: 7 resumes at
    // step 3 while the dinosaur still stands on 12, but ends the tutorial once the merged Raptor
    // is on 2. With no dinosaur at all there is nothing to move, and the tutorial ends as well.
    const struct {
        int stored;
        const std::vector<Unit>& board;
        int soldiersBought, dinosaursBought;
        int step;  // 0: the tutorial ends and the main screen shows
        const char* shown;
    } cases[] = {
        {0, fresh, 0, 0, 2, "ShopButs/shopPersonBut"},
        {7, soldierBought, 1, 0, 3, "Hints/2"},
        {-3, dinosaurMoved, 1, 0, 5, "ShopButs/shopDinosaurBut"},
        {99, pairToMerge, 1, 1, 6, "Hints/4"},
        {7, merged, 1, 1, 0, nullptr},
        {0, nothingToMove, 1, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored << ", resumed at " << c.step);
        Boot();
        SetBoard(c.board);
        session_->Store().SetInt(GamTools::ShopPersonIndexKey, c.soldiersBought);
        session_->Store().SetInt(GamTools::ShopDinosaurIndexKey, c.dinosaursBought);
        // The stored values 0 and 7 each occur twice, so a message left from an earlier case could
        // satisfy the check below.
        platform::Log::Clear();
        GuideUI& guide = OpenTutorial(c.stored);
        EXPECT_TRUE(platform::Log::Contains("GuidePlan holds " + std::to_string(c.stored)));
        if (c.step == 0) {
            EXPECT_EQ(session_->Store().GetInt(GamTools::GuideKey, 1), 0);
            EXPECT_TRUE(GlobalCanvas::Instance().IsOpen("GamUI"));
            EXPECT_FALSE(GlobalCanvas::Instance().IsOpen("GuideUI"));
        } else {
            EXPECT_EQ(Step(), c.step) << "the step is stored, so the next launch resumes there too";
            EXPECT_TRUE(GlobalCanvas::Instance().IsOpen("GuideUI"));
            // The name is null in the cases that end the tutorial, so it is used in this branch
            // alone.
            EXPECT_TRUE(Shown(guide, c.shown));
        }
        session_.reset();
    }
}

TEST_F(GuideUITest, NoBubbleCoversTheButtonItPointsAtNorTheCellsAndUnitsOfItsStep) {
    const std::vector<Unit> fresh = {{12, ItemEnum::Dinosaur}};
    const std::vector<Unit> soldierBought = {{11, ItemEnum::Person}, {12, ItemEnum::Dinosaur}};
    const std::vector<Unit> dinosaurMoved = {{11, ItemEnum::Person}, {2, ItemEnum::Dinosaur}};
    const std::vector<Unit> pairToMerge = {{11, ItemEnum::Person}, {2, ItemEnum::Dinosaur}, {1, ItemEnum::Dinosaur}};
    const struct {
        int step;
        const char* hint;
        const std::vector<Unit>& board;
        // Cells that are still empty count too: at step 2 no soldier stands on 11 yet, but the
        // bought one will appear there.
        std::initializer_list<int> cells;  // where the step's units stand, come or go
    } cases[] = {
        {2, "Hints/1", fresh, {11, 12}},
        {3, "Hints/2", soldierBought, {2, 11, 12}},
        {5, "Hints/3", dinosaurMoved, {1, 2, 11}},
        {6, "Hints/4", pairToMerge, {1, 2, 11}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hint);
        Boot();
        SetBoard(c.board);
        GuideUI& guide = OpenTutorial(c.step);
        // Stops here if the bubble is hidden, since overlaps with a bubble nobody sees would prove
        // nothing.
        ASSERT_TRUE(Shown(guide, c.hint));
        const Box bubble = BoxOf(*guide.Object().Find(c.hint)->GetComponent<platform::RectTransform>());
        for (const char* button : {"PlayBut", "ShopButs/shopPersonBut", "ShopButs/shopDinosaurBut"}) {
            // Buttons that are off, themselves or through a parent, cannot be covered and are
            // skipped.
            if (!guide.Object().Find(button)->ActiveInHierarchy()) continue;
            const Box face = BoxOf(*guide.Object().Find(button)->GetComponent<platform::RectTransform>());
            EXPECT_FALSE(bubble.Overlaps(face)) << button << " " << face << " under the bubble " << bubble;
        }
        for (const int cell : c.cells) {
            EXPECT_FALSE(bubble.Overlaps(CellAsDrawn(cell))) << "cell " << cell << " " << CellAsDrawn(cell);
            // An empty cell has its tile checked and no figure. A figure stands up from its tile
            // and can reach into a bubble that the tile stays clear of.
            if (const ItemStandby* unit = GamTools::sceneNowItemDatas[static_cast<size_t>(cell)]->ItemStandby()) {
                EXPECT_FALSE(bubble.Overlaps(FigureAsDrawn(*unit)))
                    << "unit on " << cell << " " << FigureAsDrawn(*unit);
            }
        }
        session_.reset();
    }
}

TEST_F(GuideUITest, TheCoinCounterShowsTheCoinsHeldAndFollowsEachChange) {
    Boot();
    GamTools::SetCoinValue(250);
    GuideUI& guide = OpenTutorial(2);
    // The reference stays on the live label, so the second check reads the text as the purchase
    // has changed it: at a price of 100 it must be 150.
    const platform::Text& counter = *guide.Object().Find("Coin/Label")->GetComponent<platform::Text>();
    EXPECT_EQ(counter.text, "250") << "a launch with coins saved shows them at once";
    const int price = GamTools::ShopPersonCoin();
    Click("GuideUI/ShopButs/shopPersonBut");
    EXPECT_EQ(counter.text, std::to_string(250 - price));
}
