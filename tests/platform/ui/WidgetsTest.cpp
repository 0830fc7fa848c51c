/*
 * Drives the UI widgets through a real engine: toggles and their groups, buttons, canvas groups
 * and scroll views, plus the errors that bad templates give. Most interface trees are written as
 * JSON, instantiated under the engine's root and then worked by code or by pointer events. Pointer
 * tests step the engine before they look at the result. The resource root, the template cache and
 * the current engine are shared by the whole process, so the fixture sets them up afresh for each
 * test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/data/JsonReader.h"
#include "platform/data/PlatformComponents.h"
#include "platform/data/Resources.h"
#include "platform/data/Template.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

using platform::Button;
using platform::CanvasGroup;
using platform::Color;
using platform::RectTransform;
using platform::SceneObject;
using platform::ScrollRect;
using platform::Toggle;
using platform::ToggleGroup;

namespace {

// Three cells of a lit grid, as the board's panel has them, on a screen canvas so that the
// pointer can reach them.
constexpr const char* kGrid = R"({"name": "Panl", "components": [{"type": "Canvas"}], "children": [
  {"name": "GRID", "components": [{"type": "ToggleGroup", "allowSwitchOff": false}], "children": [
    {"name": "0", "components": [{"type": "RectTransform", "anchoredPosition": [-200, 0]},
       {"type": "Toggle", "isOn": true, "graphic": "GRID/0/Check", "group": "GRID"}],
     "children": [{"name": "Check", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
    {"name": "1", "components": [{"type": "RectTransform", "anchoredPosition": [0, 0]},
       {"type": "Toggle", "graphic": "GRID/1/Check", "group": "GRID"}],
     "children": [{"name": "Check", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
    {"name": "2", "components": [{"type": "RectTransform", "anchoredPosition": [200, 0]},
       {"type": "Toggle", "graphic": "GRID/2/Check", "group": "GRID"}],
     "children": [{"name": "Check", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]}]})";

class WidgetsTest : public ::testing::Test {
protected:
    // Runs before each test, and the scrolling tests call it again for every case, so each step
    // has to bear repeating. The root pointer must be fetched again after each Reset, as it
    // belongs to the engine just made.
    void SetUp() override {
        // The process id keeps test processes that run side by side from overwriting each other's
        // templates.
        assets_ = std::filesystem::temp_directory_path() / ("rex-widgets-" + std::to_string(::getpid()));
        std::filesystem::create_directories(assets_ / "Prefabs");
        platform::Resources::SetRoot(assets_);
        RegisterPlatformComponents();
        platform::Templates::ClearCache();
        root_ = &platform::Engine::Reset(1).Root();
    }
    void TearDown() override {
        platform::Templates::ClearCache();
        std::filesystem::remove_all(assets_);
    }
    // Writes the text to one fixed file and instantiates it under the root. Every call reuses the
    // same template name, so the cache is dropped each time; otherwise an earlier text could be
    // served. The temporary stream closes at the end of its statement, which puts the text on disk
    // before it is read. A DataError from a bad template passes through to the caller.
    SceneObject* Make(const std::string& text) {
        std::ofstream(assets_ / "Prefabs/Made.json") << text;
        platform::Templates::ClearCache();
        return platform::Templates::Instantiate("Prefabs/Made", *root_);
    }
    void Step() { platform::Engine::Current().Step(1.0f / 60.0f); }
    // Presses and releases at one point with no move between, then runs a frame, so that callers
    // can check the result at once.
    void ClickAt(glm::vec2 point) {
        platform::Engine::Current().Pointer().Press(point);
        platform::Engine::Current().Pointer().Release(point);
        Step();
    }

    std::filesystem::path assets_;
    // Not owned: it points into the current engine and is stale once the engine is reset.
    SceneObject* root_ = nullptr;
};

// Each cell's toggle, and a record of every value change as "cell:on|off".
struct Grid {
    Toggle* cells[3];
    SceneObject* checks[3];
    std::vector<std::string> changes;

    // The listeners capture this Grid by address, so it must not be copied or moved, and no toggle
    // may change after it is gone. They are added after the template is built, so the cell lit
    // from the start leaves no entry in the changes.
    explicit Grid(SceneObject& panel) {
        for (int i = 0; i < 3; ++i) {
            SceneObject* cell = panel.Find("GRID/" + std::to_string(i));
            cells[i] = cell->GetComponent<Toggle>();
            checks[i] = cell->Find("Check");
            cells[i]->AddListener([this, i](bool on) { changes.push_back(std::to_string(i) + (on ? ":on" : ":off")); });
        }
    }
    // One digit per cell in order, so "100" means that only cell 0 is on.
    std::string Lit() const {
        std::string lit;
        for (int i = 0; i < 3; ++i) lit += cells[i]->IsOn() ? '1' : '0';
        return lit;
    }
    // Reads the check objects' own active flags in the same format as Lit, so that the value and
    // what is displayed can be compared.
    std::string Shown() const {
        std::string shown;
        for (SceneObject* check : checks) shown += check->ActiveSelf() ? '1' : '0';
        return shown;
    }
};

}  // namespace

TEST_F(WidgetsTest, AToggleGroupKeepsOneCellLitAndTellsEveryChange) {
    SceneObject* panel = Make(kGrid);
    ASSERT_NE(panel, nullptr);
    Grid grid(*panel);
    EXPECT_EQ(grid.Lit(), "100");
    EXPECT_EQ(grid.Shown(), "100") << "the check graphic follows the value from the start";

    // Cell 0 was lit by the template. Switching cell 2 on must first turn cell 0 off, so a
    // listener never sees two lit cells.
    grid.cells[2]->SetIsOn(true);
    EXPECT_EQ(grid.Lit(), "001");
    EXPECT_EQ(grid.Shown(), "001");
    EXPECT_EQ(grid.changes, (std::vector<std::string>{"0:off", "2:on"})) << "the others switch off first";

    grid.changes.clear();
    grid.cells[2]->SetIsOn(true);
    EXPECT_TRUE(grid.changes.empty()) << "no change, no notice";

    // The template forbids switching off, but that rule binds clicks and not code, so the group
    // may end up with no lit cell.
    grid.cells[2]->SetIsOn(false);
    EXPECT_EQ(grid.Lit(), "000") << "code may switch every cell off";
    EXPECT_EQ(grid.changes, std::vector<std::string>{"2:off"});
}

TEST_F(WidgetsTest, APointerClickFlipsAToggleAsItsGroupAllows) {
    SceneObject* panel = Make(kGrid);
    Grid grid(*panel);
    // The cells sit 200 apart around the canvas centre at 360, 640, so cell 0 is found at 360 -
    // 200 = 160.
    const glm::vec2 cell0{160, 640};
    const glm::vec2 cell1{360, 640};
    ClickAt(cell1);
    EXPECT_EQ(grid.Lit(), "010");
    ClickAt(cell1);
    EXPECT_EQ(grid.Lit(), "010") << "the lit member stays on while the group forbids switching off";
    // Two clicks but a single pair of entries: the refused second click must not tell the
    // listeners anything.
    EXPECT_EQ(grid.changes, (std::vector<std::string>{"0:off", "1:on"}));

    // The flag is changed on the live group, so it has to be consulted at each click and not just
    // when the template is loaded.
    panel->Find("GRID")->GetComponent<ToggleGroup>()->allowSwitchOff = true;
    ClickAt(cell1);
    EXPECT_EQ(grid.Lit(), "000");
    grid.cells[0]->interactable = false;
    ClickAt(cell0);
    EXPECT_EQ(grid.Lit(), "000") << "a non-interactable toggle ignores clicks";
}

TEST_F(WidgetsTest, AHighlightHiddenByDisablingItsImageStaysHiddenAcrossChanges) {
    SceneObject* panel = Make(kGrid);
    Grid grid(*panel);
    auto* image = grid.checks[1]->GetComponent<platform::Image>();
    grid.cells[1]->SetIsOn(true);
    // Disabled while the cell is on, so the off and on that follow would bring the image back if
    // the toggle touched the component's flag instead of the object's.
    image->SetEnabled(false);
    grid.cells[1]->SetIsOn(false);
    grid.cells[1]->SetIsOn(true);
    EXPECT_TRUE(grid.checks[1]->ActiveSelf());
    EXPECT_FALSE(image->Enabled()) << "the value switches the object; the image flag is the game's";
}

TEST_F(WidgetsTest, ToggleGroupAndMembersMayDieInEitherOrder) {
    SceneObject& groupHolder = root_->CreateChild("Group");
    ToggleGroup& group = groupHolder.AddComponent<ToggleGroup>();
    SceneObject& a = root_->CreateChild("A");
    Toggle& first = a.AddComponent<Toggle>();
    // Only the pointer is assigned here; nothing tells the group about its new member until the
    // toggle is switched on.
    first.group = &group;
    Toggle& second = root_->CreateChild("B").AddComponent<Toggle>();
    second.group = &group;
    first.SetIsOn(true);
    second.SetIsOn(true);
    EXPECT_FALSE(first.IsOn()) << "a group set by code is joined when the toggle switches on";

    // Detach hands over ownership and the reset destroys the object. The member goes first and the
    // group second, so the group must forget a dead toggle and then clear the pointer of the one
    // still alive.
    a.Detach().reset();
    groupHolder.Detach().reset();
    EXPECT_EQ(second.group, nullptr);
    // Switching off and on again would reach for the destroyed group if the pointer had been left
    // in place.
    second.SetIsOn(false);
    second.SetIsOn(true);
    EXPECT_TRUE(second.IsOn());
}

TEST_F(WidgetsTest, ButtonListenersChangedDuringAClickApplyFromTheNextOne) {
    Button& button = root_->CreateChild("Button").AddComponent<Button>();
    std::vector<std::string> heard;
    button.AddListener([&] {
        heard.push_back("first");
        // Added while the click is still being delivered. A click goes to the listeners present
        // when it began, so this one stays silent here.
        button.AddListener([&] { heard.push_back("added"); });
    });
    button.AddListener([&] { heard.push_back("second"); });
    button.Click();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));

    heard.clear();
    // Also drops the listener that the first click added, so the second half starts from an empty
    // list.
    button.RemoveAllListeners();
    button.AddListener([&] {
        heard.push_back("clearing");
        button.RemoveAllListeners();
    });
    button.AddListener([&] { heard.push_back("after"); });
    button.Click();
    // The first click still reaches both listeners although the first of them clears the list;
    // this second click finds nobody, which is why the record holds two entries and not more.
    button.Click();
    EXPECT_EQ(heard, (std::vector<std::string>{"clearing", "after"}));
}

TEST_F(WidgetsTest, ATintFollowsTheControlAndItsGroups) {
    SceneObject& screen = root_->CreateChild("Screen");
    CanvasGroup& group = screen.AddComponent<CanvasGroup>();
    Button& button = screen.CreateChild("Button").AddComponent<Button>();
    struct Case {
        const char* what;
        // The flags in the order they are applied: the button's own, then three of the group above
        // it, then whether the button is held.
        bool interactable, groupInteractable, groupBlocks, groupEnabled, pressed;
        Color tint;
    };
    // Taken from the button itself, so the test holds whatever the default colours are.
    const Color normal = button.normalColor, pressed = button.pressedColor, disabled = button.disabledColor;
    // The table fixes the precedence: being disabled beats being held, a disabled group is
    // ignored, and a group that merely stops blocking raycasts leaves the look alone.
    const Case cases[] = {
        {"normal", true, true, true, true, false, normal},
        {"held down", true, true, true, true, true, pressed},
        {"not interactable", false, true, true, true, false, disabled},
        {"not interactable, held", false, true, true, true, true, disabled},
        {"in a group that is not interactable", true, false, true, true, false, disabled},
        {"in a disabled group that is not interactable", true, false, true, false, false, normal},
        {"in a group with input off: looks as before", true, true, false, true, false, normal},
    };
    for (const Case& c : cases) {
        button.interactable = c.interactable;
        group.interactable = c.groupInteractable;
        group.blocksRaycasts = c.groupBlocks;
        group.SetEnabled(c.groupEnabled);
        if (c.pressed) button.OnPress({0, 0});
        EXPECT_EQ(button.CurrentTint(), c.tint) << c.what;
        // The button is shared by all cases, so the press is ended here; otherwise the held state
        // would leak into the next one.
        button.OnRelease({0, 0}, false);
    }
}

TEST_F(WidgetsTest, GroupsCombineFromTheObjectUp) {
    SceneObject& outer = root_->CreateChild("Outer");
    CanvasGroup& outerGroup = outer.AddComponent<CanvasGroup>();
    outerGroup.alpha = 0.5f;
    SceneObject& inner = outer.CreateChild("Inner");
    CanvasGroup& innerGroup = inner.AddComponent<CanvasGroup>();
    innerGroup.alpha = 0.5f;
    SceneObject& leaf = inner.CreateChild("Leaf");
    // Alphas multiply along the chain of parents: 0.5 x 0.5 = 0.25. The leaf has no group of its
    // own.
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaOf(leaf), 0.25f);
    EXPECT_TRUE(CanvasGroup::AllowsInput(leaf));
    outerGroup.blocksRaycasts = false;
    // One group anywhere above is enough to refuse input, even though the nearer group still
    // allows it.
    EXPECT_FALSE(CanvasGroup::AllowsInput(leaf));
    outerGroup.SetEnabled(false);
    EXPECT_TRUE(CanvasGroup::AllowsInput(leaf)) << "a disabled group has no say";
    // With the outer group out of play only the inner 0.5 is left.
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaOf(leaf), 0.5f);
}

TEST_F(WidgetsTest, ScrollingKeepsTheContentOverTheView) {
    // A 400 x 200 view at the canvas centre; content 1000 tall and 600 wide, or smaller.
    struct Case {
        const char* what;
        glm::vec2 contentSize;
        bool horizontal;
        glm::vec2 drag;  // canvas pixels, y down
        glm::vec2 position;
    };
    // Content 1000 tall in a view of 200 can move (1000 - 200) / 2 = 400 either way from the
    // centre, so a drag of 650 stops at 400. Sideways, 600 in 400 leaves 100, which cuts 250 down
    // to 100. Drags count y downwards and positions upwards, hence the opposite signs.
    const Case cases[] = {
        {"up within the content", {400, 1000}, false, {0, -100}, {0, 100}},
        {"up past the bottom edge", {400, 1000}, false, {0, -650}, {0, 400}},
        {"down past the top edge", {400, 1000}, false, {0, 700}, {0, -400}},
        {"sideways on a vertical view", {400, 1000}, false, {80, 0}, {0, 0}},
        {"content shorter than the view", {400, 150}, false, {0, -100}, {0, 0}},
        {"both ways, clamped on each", {600, 1000}, true, {-250, 50}, {-100, -50}},
    };
    for (const Case& c : cases) {
        // Starts every case on a new engine, since Make adds to the root and an earlier view would
        // otherwise still lie under the pointer.
        SetUp();
        SceneObject* view =
            Make(R"({"name": "View", "components": [{"type": "Canvas"}], "children": [
            {"name": "Scroll", "components": [{"type": "RectTransform", "sizeDelta": [400, 200]},
               {"type": "ScrollRect", "content": "Scroll/Content", "horizontal": )" +
                 std::string(c.horizontal ? "true" : "false") + R"(}],
             "children": [{"name": "Content", "components": [{"type": "RectTransform", "sizeDelta": [)" +
                 std::to_string(c.contentSize.x) + "," + std::to_string(c.contentSize.y) + R"(]}]}]}]})");
        ASSERT_NE(view, nullptr) << c.what;
        auto& pointer = platform::Engine::Current().Pointer();
        const glm::vec2 start{360, 640};
        pointer.Press(start);
        // The drag comes in two moves, so the content must follow the whole distance and not just
        // the last step.
        pointer.Move(start + c.drag * 0.5f);
        pointer.Move(start + c.drag);
        pointer.Release(start + c.drag);
        Step();
        RectTransform* content = view->Find("Scroll/Content")->GetComponent<RectTransform>();
        EXPECT_NEAR(content->anchoredPosition.x, c.position.x, 1e-3f) << c.what;
        EXPECT_NEAR(content->anchoredPosition.y, c.position.y, 1e-3f) << c.what;
        // The content starts at zero, so resetting has to bring it back there from wherever the
        // drag left it.
        view->Find("Scroll")->GetComponent<ScrollRect>()->ResetPosition();
        EXPECT_EQ(content->anchoredPosition, glm::vec2(0.0f)) << c.what;
    }
}

TEST_F(WidgetsTest, TheWheelScrollsAVerticalViewWithinItsEdgesAndTheIndicatorShowsWhatIsInView) {
    // A 400 x 200 view at the canvas centre whose content starts in the middle of its travel
    // (400 up, 400 down); the indicator runs along the view's side.
    struct Case {
        const char* what;
        float contentHeight;
        bool vertical;
        std::vector<float> notches;  // positive away from the player: up
        float position;
        bool indicatorShown;
        glm::vec2 indicatorSpan;  // its anchors' y: bottom, top
    };
    // One notch moves the content 100. The indicator's length is the share in view, 200 / 1000 =
    // 0.2, and its lower end is (400 - position) / 1000: at 100 that is 0.3, so it spans 0.3 to
    // 0.5. Notches are clamped one by one: ten up stop at -400, and one down then gives -300,
    // where clamping their sum would leave -400.
    const Case cases[] = {
        {"untouched", 1000, true, {}, 0, true, {0.4f, 0.6f}},
        {"one notch down", 1000, true, {-1}, 100, true, {0.3f, 0.5f}},
        {"down past the bottom edge", 1000, true, {-3, -3}, 400, true, {0.0f, 0.2f}},
        {"two notches up", 1000, true, {2}, -200, true, {0.6f, 0.8f}},
        {"up past the top edge, then one down", 1000, true, {10, -1}, -300, true, {0.7f, 0.9f}},
        {"content shorter than the view", 150, true, {-1}, 0, false, {}},
        {"a sideways view", 1000, false, {-1}, 0, false, {}},
    };
    for (const Case& c : cases) {
        SetUp();
        SceneObject* made = Make(R"({"name": "View", "components": [{"type": "Canvas"}], "children": [
            {"name": "Scroll", "components": [{"type": "RectTransform", "sizeDelta": [400, 200]},
               {"type": "ScrollRect", "content": "Scroll/Content", "indicator": "Scroll/Bar", "horizontal": true,
                "vertical": )" + std::string(c.vertical ? "true" : "false") +
                                 R"(}],
             "children": [{"name": "Content", "components": [{"type": "RectTransform", "sizeDelta": [400, )" +
                                 std::to_string(c.contentHeight) + R"(]}]},
               {"name": "Bar", "components": [{"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 1],
                  "sizeDelta": [6, 0]}, {"type": "Image"}]}]}]})");
        ASSERT_NE(made, nullptr) << c.what;
        auto& pointer = platform::Engine::Current().Pointer();
        // The wheel acts on what lies under the pointer, so the pointer is first moved over the
        // view.
        pointer.Move({360, 640});
        for (const float notches : c.notches) pointer.Wheel(notches);
        Step();
        const RectTransform& content = *made->Find("Scroll/Content")->GetComponent<RectTransform>();
        EXPECT_NEAR(content.anchoredPosition.y, c.position, 1e-3f) << c.what;
        EXPECT_EQ(content.anchoredPosition.x, 0.0f) << c.what;
        const SceneObject& bar = *made->Find("Scroll/Bar");
        EXPECT_EQ(bar.ActiveSelf(), c.indicatorShown) << c.what;
        // A hidden indicator has no span worth checking; those cases leave theirs empty.
        if (!c.indicatorShown) continue;
        const RectTransform& barRect = *bar.GetComponent<RectTransform>();
        EXPECT_NEAR(barRect.anchorMin.y, c.indicatorSpan.x, 1e-4f) << c.what;
        EXPECT_NEAR(barRect.anchorMax.y, c.indicatorSpan.y, 1e-4f) << c.what;
    }
}

TEST_F(WidgetsTest, ADragHoldsTheContentAgainstTheWheelAndMovesTheIndicator) {
    SceneObject* made = Make(R"({"name": "View", "components": [{"type": "Canvas"}], "children": [
        {"name": "Scroll", "components": [{"type": "RectTransform", "sizeDelta": [400, 200]},
           {"type": "ScrollRect", "content": "Scroll/Content", "indicator": "Scroll/Bar"}],
         "children": [{"name": "Content", "components": [{"type": "RectTransform", "sizeDelta": [400, 1000]}]},
           {"name": "Bar", "components": [{"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 1]}]}]}]})");
    ASSERT_NE(made, nullptr);
    auto& pointer = platform::Engine::Current().Pointer();
    pointer.Press({360, 640});
    // Moves 100 pixels up, which puts the content at 100. The three notches that follow while the
    // button is held must change nothing.
    pointer.Move({360, 540});
    pointer.Wheel(3);
    Step();
    const RectTransform& content = *made->Find("Scroll/Content")->GetComponent<RectTransform>();
    EXPECT_NEAR(content.anchoredPosition.y, 100.0f, 1e-3f) << "where the drag has it";
    // At position 100 the indicator's upper end stands at 0.6 - 100 / 1000 = 0.5.
    EXPECT_NEAR(made->Find("Scroll/Bar")->GetComponent<RectTransform>()->anchorMax.y, 0.5f, 1e-4f);
    pointer.Release({360, 540});
    pointer.Wheel(3);
    Step();
    // Three notches up from where the drag ended: 100 - 300 = -200.
    EXPECT_NEAR(content.anchoredPosition.y, -200.0f, 1e-3f) << "released, the wheel turns it again";
}

TEST_F(WidgetsTest, BadFieldsNameTheTemplateObjectComponentAndField) {
    struct Case {
        const char* component;
        const char* expected;
    };
    // Two kinds of bad reference are told apart: "Obj" exists but lacks the wanted component, so
    // the field is named, while "Missing" names no object at all. A far plane nearer than the near
    // one is blamed on the far field.
    const Case cases[] = {
        {R"({"type": "Camera", "fieldOfView": 0})", "Prefabs/Made: Obj.Camera.fieldOfView: "},
        {R"({"type": "Camera", "near": 2, "far": 1})", "Prefabs/Made: Obj.Camera.far: "},
        {R"({"type": "SphereCollider", "radius": "big"})", "Prefabs/Made: Obj.SphereCollider.radius: "},
        {R"({"type": "BoxCollider", "size": [1, 2]})", "Prefabs/Made: Obj.BoxCollider.size: "},
        {R"({"type": "Canvas", "renderMode": "Overlay"})", "Prefabs/Made: Obj.Canvas.renderMode: "},
        {R"({"type": "CanvasGroup", "alpha": 2})", "Prefabs/Made: Obj.CanvasGroup.alpha: "},
        {R"({"type": "Button", "pressedColor": [1, 2]})", "Prefabs/Made: Obj.Button.pressedColor: "},
        {R"({"type": "Toggle", "isOn": 1})", "Prefabs/Made: Obj.Toggle.isOn: "},
        {R"({"type": "Toggle", "group": "Obj"})", "Prefabs/Made: Obj.Toggle.group: no ToggleGroup"},
        {R"({"type": "Toggle", "graphic": "Missing"})", "Prefabs/Made: reference: no object \"Missing\""},
        {R"({"type": "ToggleGroup", "allowSwitchOff": "yes"})", "Prefabs/Made: Obj.ToggleGroup.allowSwitchOff: "},
        {R"({"type": "ScrollRect", "content": "Obj", "vertical": 0})", "Prefabs/Made: Obj.ScrollRect.vertical: "},
        {R"({"type": "ScrollRect", "content": "Obj"})", "Prefabs/Made: Obj.ScrollRect.content: no RectTransform"},
        {R"({"type": "ScrollRect", "indicator": "Obj"})", "Prefabs/Made: Obj.ScrollRect.indicator: no RectTransform"},
    };
    for (const Case& c : cases) {
        // The component is placed on a child called Obj, which is the object name that the
        // messages must show.
        const std::string text =
            R"({"name": "Root", "children": [{"name": "Obj", "components": [)" + std::string(c.component) + "]}]}";
        try {
            Make(text);
            // Reached only when the bad template loads without an error. The failure is non-fatal,
            // so the remaining cases still run.
            ADD_FAILURE() << "accepted " << c.component;
        } catch (const platform::DataError& error) {
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos)
                << c.component << " gave: " << error.what();
        }
    }
}

TEST_F(WidgetsTest, EveryEngineComponentIsKnownToTemplates) {
    // The fixture has already registered the components. A type missing from the registry could
    // not be named in a template, so a new engine component belongs in this list.
    for (const char* type : {"RectTransform", "Image", "Text", "Camera", "SphereCollider", "BoxCollider", "CanvasGroup",
                             "Canvas", "Button", "Toggle", "ToggleGroup", "ScrollRect", "SpriteRenderer"}) {
        EXPECT_NE(platform::ComponentRegistry::Create(type), nullptr) << type;
    }
}
