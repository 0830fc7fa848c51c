/*
 * Tests the screen registry, GlobalCanvas, on small probe screens whose templates are written to a
 * temporary assets folder. A request by name loads the template of that name, creates the screen
 * hidden in a layer and keeps it for later requests; opening and closing then call the screen's
 * own methods, which ProbeUI counts. Clicks go through the engine's pointer and frame steps, so
 * the input locks are tested as a player would meet them. SetUp rebuilds the engine and the canvas
 * for each test, so counters and open screens don't carry over.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/base/Log.h"
#include "platform/data/PlatformComponents.h"
#include "platform/data/Resources.h"
#include "platform/data/Template.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "ui/GlobalCanvas.h"

namespace fs = std::filesystem;

namespace {

// A screen that shows and hides itself as the game's screens do and counts what the
// registry asked of it.
struct ProbeUI : UIBase {
    int inits = 0;
    int changes = 0;
    int opens = 0;
    int closes = 0;
    // Starts as true, so a false value proves that Open ran and found the input off.
    bool interfaceInputDuringOpen = true;

    void Init() override {
        ++inits;
        UIBase::Init();
    }
    void ChangeUIData() override { ++changes; }
    void Open() override {
        ++opens;
        // Has to be sampled here, inside Open: by the time OpenUI returns, the registry has turned
        // the input on again.
        interfaceInputDuringOpen = platform::CanvasGroup::AllowsInput(Object());
        Object().SetActive(true);
        UIBase::Open();
    }
    void Close() override {
        ++closes;
        UIBase::Close();
        Object().SetActive(false);
    }
    using UIBase::canvasGroup;
};

// Never registered or put into a template; it only serves to ask for a screen by a type it doesn't
// have.
struct OtherUI : UIBase {};

// A screen whose root carries the given screen type and one button in the middle.
std::string ScreenTemplate(const std::string& type) {
    // The raw string is cut around the type name, giving {"type": "ProbeUI"} for "ProbeUI".
    // Anchors from 0 to 1 with a zero sizeDelta stretch the root over its whole parent. The type
    // must be registered before the template is used.
    return R"({"components": [{"type": ")" + type + R"("}, {"type": "CanvasGroup"},
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
      "children": [{"name": "Button", "components": [{"type": "RectTransform", "sizeDelta": [200, 100]},
        {"type": "Image"}, {"type": "Button"}]}]})";
}

class GlobalCanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        assets_ = fs::temp_directory_path() / ("rex-screens-" + std::to_string(::getpid()));
        fs::create_directories(assets_ / "Prefabs/UI");
        // The canvas itself comes from the game's own template, so its layers and mask are the
        // real ones. Overwriting lets SetUp succeed on a folder left behind by a run that didn't
        // reach TearDown.
        fs::copy_file(fs::path(REX_ASSETS) / "Prefabs/UI/GlobalCanvasGroup.json",
                      assets_ / "Prefabs/UI/GlobalCanvasGroup.json", fs::copy_options::overwrite_existing);
        // Two names with the same component type give two separate screens, since the registry
        // goes by name.
        Write("ProbeUI", ScreenTemplate("ProbeUI"));
        Write("SecondUI", ScreenTemplate("ProbeUI"));
        platform::Resources::SetRoot(assets_);
        // Templates cached by an earlier test would otherwise stand in for the files just written.
        platform::Templates::ClearCache();
        RegisterPlatformComponents();
        platform::ComponentRegistry::Register("ProbeUI", [] { return std::make_unique<ProbeUI>(); });
        platform::Engine::Reset(1);
        platform::Log::Clear();
        // Comes last because it needs everything above: the assets root and the component types to
        // build the canvas from its template, and the fresh engine to put it in.
        canvas().Init();
    }
    void TearDown() override {
        platform::Templates::ClearCache();
        fs::remove_all(assets_);
    }

    void Write(const std::string& name, const std::string& text) {
        std::ofstream(assets_ / "Prefabs/UI" / (name + ".json")) << text;
    }
    static GlobalCanvas& canvas() { return GlobalCanvas::Instance(); }
    // Creates the screen if the test hasn't asked for it yet. The layer given here counts only in
    // that case.
    static ProbeUI& Probe(std::string_view name) {
        ProbeUI* probe = canvas().FindUI<ProbeUI>(name, UILayer::Middle);
        EXPECT_NE(probe, nullptr) << name;
        return *probe;
    }
    // A press and a release at the centre of the probe's button, one frame each.
    static void ClickButtonOf(ProbeUI& probe) {
        // For a 200 by 100 button in the middle of a 720 by 1280 canvas the rectangle starts at
        // (260, 590), so the centre is (360, 640).
        const platform::FRect r = probe.Object().Find("Button")->GetComponent<platform::RectTransform>()->CanvasRect();
        const glm::vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
        platform::Engine& engine = platform::Engine::Current();
        engine.Pointer().Press(centre);
        engine.Step(1.0f / 60);
        engine.Pointer().Release(centre);
        engine.Step(1.0f / 60);
    }
    static platform::Button& ButtonOf(ProbeUI& probe) {
        return *probe.Object().Find("Button")->GetComponent<platform::Button>();
    }

    fs::path assets_;
};

}  // namespace

TEST_F(GlobalCanvasTest, RootHasTheFourLayersInOrderAndTheMask) {
    platform::SceneObject* root = platform::Engine::Current().Root().Find("GlobalCanvasGroup");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(canvas().MainCanvas, root->Find("GlobalCanvas"));
    const char* layers[] = {"Down", "Middle", "MiddleTop", "Top"};
    // The cast relies on the UILayer values running from 0 to 3 in the same order as the names.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(canvas().GetUILayer(static_cast<UILayer>(i))->Name(), layers[i]);
    EXPECT_EQ(canvas().MaskCanvasGroup, root->Find("GlobalCanvas/UIMask")->GetComponent<platform::CanvasGroup>());
    EXPECT_NE(canvas().UICamera, nullptr);
}

TEST_F(GlobalCanvasTest, OpeningAnOpenScreenRefreshesItAndBringsItToTheFront) {
    canvas().OpenUI("ProbeUI", UILayer::Middle);
    canvas().OpenUI("SecondUI", UILayer::Middle);
    ProbeUI& probe = Probe("ProbeUI");
    EXPECT_EQ(probe.Object().SiblingIndex(), 0u);
    // The second opening reuses the instance, so Init stays at 1 while the refresh and open counts
    // reach 2. The screen moves from sibling index 0 to 1, behind no other, and the last sibling
    // is the one in front.
    canvas().OpenUI("ProbeUI", UILayer::Middle);
    EXPECT_EQ(probe.inits, 1);
    EXPECT_EQ(probe.changes, 2);
    EXPECT_EQ(probe.opens, 2);
    EXPECT_EQ(probe.Object().SiblingIndex(), 1u);
    // The whole interface ignores input while a screen opens and accepts it again afterwards.
    EXPECT_FALSE(probe.interfaceInputDuringOpen);
    EXPECT_TRUE(platform::CanvasGroup::AllowsInput(probe.Object()));
}

TEST_F(GlobalCanvasTest, TheLayerOfTheFirstRequestIsKept) {
    canvas().OpenUI("ProbeUI", UILayer::Top);
    // The layer asked for here is ignored, because the screen already lives in Top; the empty
    // Middle layer shows that no second copy was made.
    ProbeUI* later = canvas().FindUI<ProbeUI>("ProbeUI", UILayer::Middle);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->Object().Parent(), canvas().GetUILayer(UILayer::Top));
    EXPECT_EQ(canvas().GetUILayer(UILayer::Middle)->ChildCount(), 0u);
}

TEST_F(GlobalCanvasTest, ClosingAScreenNeverAskedForCreatesItHiddenAndClosesIt) {
    canvas().CloceUI("ProbeUI");
    ProbeUI& probe = Probe("ProbeUI");
    // A single Init shows that Probe found the instance CloceUI had made and didn't create
    // another.
    EXPECT_EQ(probe.inits, 1);
    EXPECT_EQ(probe.closes, 1);
    EXPECT_EQ(probe.opens, 0);
    EXPECT_FALSE(probe.Object().ActiveSelf());
    EXPECT_FALSE(canvas().IsOpen("ProbeUI"));
    // An existing screen keeps its layer, so this is the one CloceUI chose, not the one Probe
    // asked for.
    EXPECT_EQ(probe.Object().Parent(), canvas().GetUILayer(UILayer::Middle));
}

TEST_F(GlobalCanvasTest, RequestsShareOneInstanceNamedAfterTheScreen) {
    ProbeUI* first = canvas().FindUI<ProbeUI>("ProbeUI", UILayer::Middle);
    ProbeUI* second = canvas().FindUI<ProbeUI>("ProbeUI", UILayer::Middle);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->Object().Name(), "ProbeUI");
    EXPECT_EQ(canvas().GetUILayer(UILayer::Middle)->ChildCount(), 1u);
    // Created hidden, with its own input off.
    EXPECT_FALSE(first->Object().ActiveSelf());
    EXPECT_FALSE(first->canvasGroup->blocksRaycasts);
    // The screen exists, but a request with the wrong type gets null instead of a bad cast. The
    // base type matches.
    EXPECT_EQ(canvas().FindUI<OtherUI>("ProbeUI", UILayer::Middle), nullptr);
    EXPECT_EQ(canvas().FindUI<UIBase>("ProbeUI", UILayer::Middle), first);
}

TEST_F(GlobalCanvasTest, AMissingTemplateIsLoggedAndTriedAgainOnTheNextRequest) {
    // Silence doesn't stop messages from being recorded, as Contains still finds the one below.
    const platform::Log::Silence silence;
    canvas().OpenUI("LaterUI", UILayer::Middle);
    EXPECT_TRUE(platform::Log::Contains("未找到该UI界面：LaterUI"));
    // The failed request leaves no entry behind, which is what allows the later retry.
    EXPECT_EQ(canvas().UIGameObjects.count("LaterUI"), 0u);
    // Opening turns the input off, so the failing path has to turn it on again too, or the whole
    // interface would stay dead.
    EXPECT_TRUE(platform::CanvasGroup::AllowsInput(*canvas().MainCanvas));
    canvas().CloceUI("LaterUI");
    EXPECT_TRUE(platform::CanvasGroup::AllowsInput(*canvas().MainCanvas));

    // The template appears only now, so the opening below succeeds only if the earlier failure
    // wasn't remembered.
    Write("LaterUI", ScreenTemplate("ProbeUI"));
    canvas().OpenUI("LaterUI", UILayer::Middle);
    EXPECT_TRUE(canvas().IsOpen("LaterUI"));
    EXPECT_EQ(canvas().OpenScreens(), std::vector<std::string>{"LaterUI"});
}

TEST_F(GlobalCanvasTest, NoButtonReactsWhileTheWholeInterfaceIgnoresInput) {
    canvas().OpenUI("ProbeUI", UILayer::Middle);
    ProbeUI& probe = Probe("ProbeUI");
    int clicks = 0;
    ButtonOf(probe).AddListener([&clicks] { ++clicks; });
    ClickButtonOf(probe);
    EXPECT_EQ(clicks, 1);
    canvas().SetCanvasGroupRaycasts(false);
    ClickButtonOf(probe);
    EXPECT_EQ(clicks, 1);
    // The ignored click is dropped, not queued: the next one brings the count to 2, not 3.
    canvas().SetCanvasGroupRaycasts(true);
    ClickButtonOf(probe);
    EXPECT_EQ(clicks, 2);
}

TEST_F(GlobalCanvasTest, ClickHelpersTurnTheScreensInputOffWhileTheyRun) {
    for (const bool once : {false, true}) {
        canvas().OpenUI("ProbeUI", UILayer::Middle);
        ProbeUI& probe = Probe("ProbeUI");
        // The second round gets the same screen back. Without this the first round's action would
        // run again, holding references to variables that no longer exist.
        ButtonOf(probe).RemoveAllListeners();
        int runs = 0;
        bool inputDuringAction = true;
        probe.AddClickEvent(
            ButtonOf(probe),
            [&] {
                ++runs;
                // Reads the screen's own group, not the interface as a whole, since the helper
                // locks only the screen it belongs to.
                inputDuringAction = probe.canvasGroup->blocksRaycasts;
            },
            once);
        ClickButtonOf(probe);
        ClickButtonOf(probe);
        // With two clicks a plain button runs twice, which also shows that the input came back
        // after the first run. A once-only button runs once.
        EXPECT_EQ(runs, once ? 1 : 2) << "once " << once;
        EXPECT_FALSE(inputDuringAction) << "once " << once;
        // Opening the screen again lets a once-only button work once more.
        canvas().OpenUI("ProbeUI", UILayer::Middle);
        ClickButtonOf(probe);
        // Reopening and clicking again adds one run in both cases: 2 becomes 3 for the plain
        // button and 1 becomes 2 for the once-only one.
        EXPECT_EQ(runs, once ? 2 : 3) << "once " << once;
    }
}

TEST_F(GlobalCanvasTest, CanvasPointsMapToTheMainCanvasFromItsCentre) {
    glm::vec3 out{};
    canvas().UIToScreen({0, 0}, out);
    // Input points start at the top left with y downwards, results at the centre with y upwards.
    // On 720 by 1280, (0, 0) gives x = 0 - 360 and y = 640 - 0.
    EXPECT_EQ(out, glm::vec3(-360, 640, 0));
    canvas().UIToScreen({360, 640}, out);
    EXPECT_EQ(out, glm::vec3(0, 0, 0));

    platform::SceneObject& eye = platform::Engine::Current().Root().CreateChild("Main Camera");
    eye.SetTag("MainCamera");
    eye.SetPosition({0, 5, -5});
    eye.AddComponent<platform::Camera>();
    // A point on the camera's line of sight falls on the centre of the view at any distance, so
    // the expected result is zero without working out a projection.
    const glm::vec3 ahead = eye.Position() + eye.Forward() * 4.0f;
    const glm::vec3 local = canvas().CalWorldPositionToLocalRect(ahead);
    EXPECT_NEAR(local.x, 0.0f, 1e-3f);
    EXPECT_NEAR(local.y, 0.0f, 1e-3f);
    EXPECT_EQ(local.z, 0.0f);
    // Above the middle of the view is above the canvas centre.
    EXPECT_GT(canvas().CalWorldPositionToLocalRect(ahead + glm::vec3(0, 1, 0)).y, 0.0f);
}
