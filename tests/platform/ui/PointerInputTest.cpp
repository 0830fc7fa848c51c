/*
 * Sends presses, moves, releases and wheel turns through the engine's pointer input and checks who
 * receives them: buttons, scroll views or handlers on objects in the world. Pointer calls only
 * queue an event; an engine step delivers it, so a test must step before it looks at the result.
 * Buttons add their name to a shared list of clicks, and handlers in the world count their presses
 * and releases. The fixture starts from a fresh engine with one canvas. Tests that run a table of
 * widget setups call SetUp again for each case.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

using platform::Button;
using platform::Canvas;
using platform::CanvasGroup;
using platform::Image;
using platform::RectTransform;
using platform::SceneObject;

namespace {

// A unit's press relay as the board has it: counts what reaches it.
struct Grabber : platform::Component, platform::PointerHandler {
    int presses = 0;
    int releases = 0;
    void OnPointerPress() override { ++presses; }
    void OnPointerRelease() override { ++releases; }
};

class PointerInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine starts anew, so widgets and pointers from before must not be used again. That
        // is why the canvas is made and the clicks are cleared here too.
        root_ = &platform::Engine::Reset(1).Root();
        canvas_ = &MakeCanvas("Canvas", 0);
        clicks_.clear();
    }

    // Asked of the current engine on each call and not stored, because SetUp can reset the engine
    // in the middle of a test.
    platform::PointerInput& Pointer() { return platform::Engine::Current().Pointer(); }
    void Step() { platform::Engine::Current().Step(1.0f / 60.0f); }
    // Press and release are queued together and delivered by one step, so a whole click fits into
    // a single frame.
    void Click(glm::vec2 point) {
        Pointer().Press(point);
        Pointer().Release(point);
        Step();
    }

    SceneObject& MakeCanvas(const std::string& name, int sortingOrder) {
        SceneObject& object = root_->CreateChild(name);
        object.AddComponent<Canvas>().sortingOrder = sortingOrder;
        return object;
    }
    // A rectangle centred on a canvas point, under a parent that spans the whole canvas.
    SceneObject& Widget(SceneObject& parent, const std::string& name, glm::vec2 centre, glm::vec2 size = {100, 100}) {
        SceneObject& object = parent.CreateChild(name);
        auto& rect = object.AddComponent<RectTransform>();
        // Canvas points count from the top left with y down, while this position counts from the
        // parent's centre with y up. The centre is {360, 640}, so the point {360, 340} becomes {0,
        // 300}.
        rect.anchoredPosition = {centre.x - 360.0f, 640.0f - centre.y};
        rect.sizeDelta = size;
        return object;
    }
    // A button that counts its clicks under `name` in clicks_.
    Button& MakeButton(SceneObject& parent, const std::string& name, glm::vec2 centre, glm::vec2 size = {100, 100}) {
        SceneObject& object = Widget(parent, name, centre, size);
        object.AddComponent<Image>();
        auto& button = object.AddComponent<Button>();
        // The name is copied into the listener, which is called long after this method has
        // returned.
        button.AddListener([this, name] { clicks_.push_back(name); });
        return button;
    }
    // A world object with a press relay, and the camera the world press is cast through.
    Grabber& MakeUnit(glm::vec3 position) {
        // The first unit brings the camera and later ones share it. OnScreen uses that camera, so
        // a unit must be made before it is called.
        if (platform::Camera::Main() == nullptr) {
            SceneObject& holder = root_->CreateChild("Main Camera");
            holder.SetTag("MainCamera");
            holder.SetLocalPosition({0, 5, -6});
            holder.LookAt({0, 0, 0});
            holder.AddComponent<platform::Camera>();
        }
        SceneObject& unit = root_->CreateChild("Unit");
        unit.SetLocalPosition(position);
        // Small enough that units three apart do not overlap.
        unit.AddComponent<platform::SphereCollider>().SetRadius(0.3f);
        return unit.AddComponent<Grabber>();
    }
    glm::vec2 OnScreen(glm::vec3 world) { return glm::vec2(platform::Camera::Main()->WorldToScreenPoint(world)); }

    SceneObject* root_ = nullptr;
    SceneObject* canvas_ = nullptr;
    std::vector<std::string> clicks_;
};

// The middle of the canvas, so a widget placed here has the anchored position {0, 0}.
constexpr glm::vec2 kSpot{360, 640};

}  // namespace

TEST_F(PointerInputTest, TheFrontMostWidgetWhoseGroupsLetInputThroughTakesThePress) {
    struct Case {
        const char* what;
        std::function<void(SceneObject& front)> change;
        std::vector<std::string> clicked;
    };
    // An empty list means that the front widget took the press and did nothing with it. "Back"
    // means that the press went through to the button behind.
    const std::vector<Case> cases = {
        {"the later sibling is in front", [](SceneObject&) {}, {"Front"}},
        {"a group with the input flag off lets the press through",
         [](SceneObject& f) { f.AddComponent<CanvasGroup>().blocksRaycasts = false; },
         {"Back"}},
        {"an inactive widget is skipped", [](SceneObject& f) { f.SetActive(false); }, {"Back"}},
        {"a non-interactable button swallows the press",
         [](SceneObject& f) { f.GetComponent<Button>()->interactable = false; },
         {}},
        {"a group that is not interactable swallows the press",
         [](SceneObject& f) { f.AddComponent<CanvasGroup>().interactable = false; },
         {}},
        {"a plain picture in front swallows the press",
         [](SceneObject& f) { f.GetComponent<Button>()->SetEnabled(false); },
         {}},
        {"a picture that is no raycast target lets the press through",
         [](SceneObject& f) {
             // Both are needed: with the button alone turned off, the picture would still swallow
             // the press, as in the case before.
             f.GetComponent<Button>()->SetEnabled(false);
             f.GetComponent<Image>()->raycastTarget = false;
         },
         {"Back"}},
    };
    for (const Case& c : cases) {
        // Each case changes the front widget for good, so the next needs a new scene.
        SetUp();
        // Made first and therefore behind; it is larger, so the spot lies inside both buttons.
        MakeButton(*canvas_, "Back", kSpot, {300, 300});
        SceneObject& front = MakeButton(*canvas_, "Front", kSpot).Object();
        c.change(front);
        Click(kSpot);
        EXPECT_EQ(clicks_, c.clicked) << c.what;
    }
}

TEST_F(PointerInputTest, APressOnAPictureInsideAButtonBubblesToTheButton) {
    SceneObject& button = MakeButton(*canvas_, "Buy", kSpot, {300, 100}).Object();
    SceneObject& label = button.CreateChild("Label");
    // No position is set, so the label sits on the button's centre and is what the press hits
    // first. The button is found by going up from it.
    label.AddComponent<RectTransform>().sizeDelta = {80, 40};
    label.AddComponent<Image>();
    EXPECT_EQ(Pointer().ControlAt(kSpot), button.GetComponent<Button>());
    Click(kSpot);
    EXPECT_EQ(clicks_, std::vector<std::string>{"Buy"});
}

TEST_F(PointerInputTest, CanvasesAreTriedBySortingOrderThenInTheOrderMade) {
    SceneObject& top = MakeCanvas("Top", 5);
    SceneObject& laterSameOrder = MakeCanvas("Later", 0);
    MakeButton(top, "OnTop", kSpot);
    MakeButton(*canvas_, "OnFirst", kSpot);
    MakeButton(laterSameOrder, "OnLater", kSpot);
    Click(kSpot);
    EXPECT_EQ(clicks_, std::vector<std::string>{"OnTop"});

    // Only the last click is compared from here on, as the list goes on growing.
    top.SetActive(false);
    Click(kSpot);
    EXPECT_EQ(clicks_.back(), "OnLater") << "of equal sorting orders the canvas made later is in front";

    laterSameOrder.GetComponent<Canvas>()->renderMode = Canvas::Mode::World;
    Click(kSpot);
    EXPECT_EQ(clicks_.back(), "OnFirst") << "world canvases take no screen presses";
}

TEST_F(PointerInputTest, AClickNeedsThePressAndTheReleaseInsideTheSameButton) {
    const glm::vec2 inside{360, 640};
    // The button is 100 high around y 640 and ends at 690, so y 900 is far outside.
    const glm::vec2 outside{360, 900};
    const glm::vec2 onOther{600, 200};
    struct Case {
        const char* what;
        std::vector<glm::vec2> path;  // press at the first point, moves, release at the last
        std::vector<std::string> clicked;
    };
    const std::vector<Case> cases = {
        {"press and release inside", {inside, inside}, {"Play"}},
        {"released outside", {inside, outside}, {}},
        {"pressed outside, released inside", {outside, inside}, {}},
        {"dragged out and back in", {inside, outside, inside}, {"Play"}},
        {"released over another button", {inside, onOther}, {}},
    };
    for (const Case& c : cases) {
        SetUp();
        Button& play = MakeButton(*canvas_, "Play", inside);
        MakeButton(*canvas_, "Other", onOther);
        Pointer().Press(c.path.front());
        Step();
        // Only the points between the first and the last are moves. A path of two points has none,
        // as the release brings its own position.
        for (size_t i = 1; i + 1 < c.path.size(); ++i) Pointer().Move(c.path[i]);
        Step();
        // Depends on the start alone: in the case that drags out and back in, the pointer is
        // outside at this moment and the button still counts as pressed.
        EXPECT_EQ(play.IsPressed(), c.path.front() == inside) << c.what;
        Pointer().Release(c.path.back());
        Step();
        EXPECT_EQ(clicks_, c.clicked) << c.what;
        EXPECT_FALSE(play.IsPressed()) << c.what;
        EXPECT_FALSE(Pointer().IsDown()) << c.what;
    }
}

TEST_F(PointerInputTest, PressesOutsideAScrollViewMissItsContent) {
    SceneObject& view = Widget(*canvas_, "View", {360, 640}, {400, 200});
    view.AddComponent<platform::ScrollRect>();
    SceneObject& content = view.CreateChild("Content");
    // Five times as high as the view, which shows only y 540 to 740 of the canvas.
    content.AddComponent<RectTransform>().sizeDelta = {400, 1000};
    SceneObject& shown = content.CreateChild("Shown");
    shown.AddComponent<RectTransform>().sizeDelta = {100, 100};
    shown.AddComponent<Button>().AddListener([this] { clicks_.push_back("Shown"); });
    SceneObject& scrolledAway = content.CreateChild("ScrolledAway");
    auto& awayRect = scrolledAway.AddComponent<RectTransform>();
    awayRect.sizeDelta = {100, 100};
    // 300 above the centre is y 340 on the canvas, outside the view though still inside the
    // content.
    awayRect.anchoredPosition = {0, 300};
    scrolledAway.AddComponent<Button>().AddListener([this] { clicks_.push_back("ScrolledAway"); });
    // Put behind the view at the very point where the scrolled-away button lies. That button would
    // take the press if the view did not cut its content off.
    MakeButton(*canvas_, "Behind", {360, 340}).Object().SetSiblingIndex(0);

    Click({360, 640});
    Click({360, 340});
    EXPECT_EQ(clicks_, (std::vector<std::string>{"Shown", "Behind"}));
}

TEST_F(PointerInputTest, TheWheelScrollsOnlyTheViewUnderThePointerWhereNothingCoversIt) {
    SceneObject& view = Widget(*canvas_, "View", {360, 640}, {400, 200});
    auto& scroll = view.AddComponent<platform::ScrollRect>();
    SceneObject& content = view.CreateChild("Content");
    auto& contentRect = content.AddComponent<RectTransform>();
    contentRect.sizeDelta = {400, 1000};
    scroll.content = &content;
    Widget(content, "Tile", {360, 640}).AddComponent<Image>().raycastTarget = false;
    // Made after the view and so in front of it, covering x 450 to 550 of the view's 160 to 560.
    MakeButton(*canvas_, "Over", {500, 640});
    auto& group = view.AddComponent<CanvasGroup>();
    struct Case {
        const char* what;
        glm::vec2 pointer;
        bool viewTakesInput;
        float position;
    };
    const Case cases[] = {
        {"over a tile of the view", {300, 640}, true, 100},
        {"over a button in front of the view", {500, 640}, true, 0},
        {"beside the view", {100, 640}, true, 0},
        {"over a view whose group lets no input through", {300, 640}, false, 0},
    };
    for (const Case& c : cases) {
        // The scene is shared by all cases, so the scroll position has to go back to zero before
        // each.
        contentRect.anchoredPosition = {0, 0};
        group.blocksRaycasts = c.viewTakesInput;
        Pointer().Move(c.pointer);
        // One step of -1 moves the content up by 100, which is the position expected where the
        // view gets the wheel.
        Pointer().Wheel(-1);
        Step();
        EXPECT_NEAR(contentRect.anchoredPosition.y, c.position, 1e-3f) << c.what;
    }
    EXPECT_TRUE(clicks_.empty()) << "a wheel is no click";
}

TEST_F(PointerInputTest, AWorldPressReachesTheHandlersAndItsReleaseFollowsThemAnywhere) {
    Grabber& unit = MakeUnit({0, 0, 0});
    // A second handler on the same object, to show that the press does not stop at the first one.
    Grabber& second = unit.Object().AddComponent<Grabber>();
    Grabber& farther = MakeUnit({0, 0, 3});
    Pointer().Press(OnScreen({0, 0, 0}));
    Step();
    EXPECT_EQ(unit.presses, 1);
    EXPECT_EQ(second.presses, 1) << "every handler on the object";
    EXPECT_EQ(farther.presses, 0);

    // Made only after the press, so the release lands on a button that was never pressed, and no
    // click may come of it.
    MakeButton(*canvas_, "Elsewhere", {100, 100});
    Pointer().Move({100, 100});
    Pointer().Release({100, 100});
    Step();
    EXPECT_EQ(unit.releases, 1) << "the release goes to the pressed handler, over a button or not";
    EXPECT_EQ(second.releases, 1);
    EXPECT_TRUE(clicks_.empty());

    // Nothing is held any more, so this release has nobody to go to.
    Pointer().Release({100, 100});
    Step();
    EXPECT_EQ(unit.releases, 1) << "one release per press";
}

TEST_F(PointerInputTest, AHandlerThatDiedBeforeTheReleaseHearsNothing) {
    Grabber& unit = MakeUnit({0, 0, 0});
    Pointer().Press(OnScreen({0, 0, 0}));
    Step();
    ASSERT_EQ(unit.presses, 1);
    // Detaching hands the object over and the reset destroys it, so the reference to the unit must
    // not be used below this line.
    unit.Object().Detach().reset();
    Pointer().Release({0, 0});
    Step();
    EXPECT_FALSE(Pointer().IsDown());
}

TEST_F(PointerInputTest, CollidersWithoutHandlersNeitherTakeNorBlockPresses) {
    Grabber& unit = MakeUnit({0, 0, 0});
    SceneObject& blocker = root_->CreateChild("Blocker");
    // Halfway between the camera at {0, 5, -6} and the unit is {0, 2.5, -3}, right on the line of
    // the press. The collider there has no handler, so the press must go on to the unit.
    blocker.SetLocalPosition(glm::mix(platform::Camera::Main()->Object().Position(), glm::vec3(0), 0.5f));
    blocker.AddComponent<platform::SphereCollider>();
    Click(OnScreen({0, 0, 0}));
    EXPECT_EQ(unit.presses, 1);
    EXPECT_EQ(unit.releases, 1);
}

TEST_F(PointerInputTest, TheInterfaceComesBeforeTheWorld) {
    Grabber& unit = MakeUnit({0, 0, 0});
    const glm::vec2 point = OnScreen({0, 0, 0});
    // Placed where the unit appears on the screen, so one point hits both.
    MakeButton(*canvas_, "Over", point);
    Click(point);
    EXPECT_EQ(unit.presses, 0);
    EXPECT_EQ(clicks_, std::vector<std::string>{"Over"});

    // A board drag turns the interface's input off: the press then reaches the unit.
    canvas_->AddComponent<CanvasGroup>().blocksRaycasts = false;
    // The same point again, with just the canvas input turned off in between.
    Click(point);
    EXPECT_EQ(unit.presses, 1);
    EXPECT_EQ(Pointer().ControlAt(point), nullptr);
    // Still the one click from before: the second press added none.
    EXPECT_EQ(clicks_.size(), 1u);
}

TEST_F(PointerInputTest, EventsQueuedWhileDeliveringWaitForTheNextFrame) {
    Button& first = MakeButton(*canvas_, "First", {200, 200});
    MakeButton(*canvas_, "Second", {500, 500});
    // Runs after the listener that records the name, and queues new events while the step is still
    // delivering the old ones.
    first.AddListener([this] {
        Pointer().Press({500, 500});
        Pointer().Release({500, 500});
    });
    Click({200, 200});
    EXPECT_EQ(clicks_, std::vector<std::string>{"First"});
    // Nothing new is sent here; this step delivers what the listener queued during the last one.
    Step();
    EXPECT_EQ(clicks_, (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(Pointer().Position(), glm::vec2(500, 500));
}

TEST_F(PointerInputTest, AButtonDestroyedWhileHeldIsForgotten) {
    Button& doomed = MakeButton(*canvas_, "Doomed", kSpot);
    Pointer().Press(kSpot);
    Step();
    // Destroyed between the press and the release, while the input still holds it as the pressed
    // button.
    doomed.Object().Detach().reset();
    // Stands at the same spot, so the release falls inside it. A release alone must not click it,
    // as the press went to the other button.
    Button& replacement = MakeButton(*canvas_, "Replacement", kSpot);
    Pointer().Move(kSpot);
    Pointer().Release(kSpot);
    Step();
    EXPECT_TRUE(clicks_.empty()) << "neither the dead button nor one that was not pressed";
    EXPECT_FALSE(replacement.IsPressed());
}
