/*
 * Exercises the scene tree and the components attached to it. The first tests build loose
 * SceneObject trees and check lookup, activity, sibling order and transforms. The Component tests
 * call Engine::Reset for an empty tree, attach small probe components and drive them with Step,
 * which updates the active, enabled ones that ask for it in tree order. The probes count or log
 * their updates, and some tests detach objects to see that their components, handles and delayed
 * calls end with them.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

using platform::Engine;
using platform::SceneObject;

namespace {

// Compares each coordinate with a tolerance of 1e-4, because rotations go through trigonometry and
// rarely give exact floats.
void ExpectNear(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(actual, expected, 1e-4f)))
        << "got (" << actual.x << ", " << actual.y << ", " << actual.z << "), expected (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

struct Counter : platform::Component {
    int awakes = 0;
    int updates = 0;
    void Awake() override { ++awakes; }
    // Without this the engine would not call Update, and the count would stay at 0 even on an
    // active object.
    bool StepsEveryFrame() const override { return true; }
    void Update() override { ++updates; }
};

// Destroys a sibling's object during the update pass.
struct Destroyer : platform::Component {
    SceneObject* victim = nullptr;
    bool StepsEveryFrame() const override { return true; }
    void Update() override {
        if (victim != nullptr) victim->Detach();
        // Cleared because Detach destroys the object; a second update would otherwise call through
        // a dangling pointer.
        victim = nullptr;
    }
};

// Writes its object's name into a shared log on each update.
struct NameLogger : platform::Component {
    // Must be set before the first step, since Update writes through it without a null check.
    std::string* log = nullptr;
    bool StepsEveryFrame() const override { return true; }
    void Update() override { *log += Object().Name(); }
};

}  // namespace

TEST(SceneObject, FindsChildrenByNamePathAndIndex) {
    SceneObject root("Panl");
    SceneObject& canvas = root.CreateChild("Canvas");
    SceneObject& grid = canvas.CreateChild("GRID");
    canvas.CreateChild("GRIDAI");
    // The path starts at the children of the object searched, so the root's own name is not part
    // of it.
    EXPECT_EQ(root.Find("Canvas/GRID"), &grid);
    EXPECT_EQ(root.Find("Canvas"), &canvas);
    EXPECT_EQ(root.Find("Canvas/Nope"), nullptr);
    EXPECT_EQ(root.Find("GRID"), nullptr) << "a bare name looks at direct children only";
    EXPECT_EQ(canvas.Child(1)->Name(), "GRIDAI");
    // An index one past the last child gives null rather than failing.
    EXPECT_EQ(canvas.Child(2), nullptr);
}

TEST(SceneObject, ActiveInHierarchyFollowsEveryAncestor) {
    SceneObject root;
    SceneObject& a = root.CreateChild("a");
    SceneObject& b = a.CreateChild("b");
    a.SetActive(false);
    // Switching off a parent leaves the child's own flag alone, so switching the parent on again
    // restores the child without touching it.
    EXPECT_TRUE(b.ActiveSelf());
    EXPECT_FALSE(b.ActiveInHierarchy());
    a.SetActive(true);
    EXPECT_TRUE(b.ActiveInHierarchy());
}

TEST(SceneObject, SiblingOrderMoves) {
    SceneObject root;
    SceneObject& first = root.CreateChild("first");
    root.CreateChild("second");
    root.CreateChild("third");
    // The order goes from first, second, third to second, third, first. The reference stays valid
    // because the move reorders the children without recreating the object.
    first.SetAsLastSibling();
    EXPECT_EQ(root.Child(0)->Name(), "second");
    EXPECT_EQ(first.SiblingIndex(), 2u);
    first.SetSiblingIndex(0);
    EXPECT_EQ(root.Child(0), &first);
}

TEST(SceneObject, WorldPlacementComposesParents) {
    SceneObject root;
    root.SetLocalPosition({10, 0, 0});
    root.SetLocalEulerAngles({0, 90, 0});
    root.SetLocalScale({2, 2, 2});
    SceneObject& child = root.CreateChild("child");
    child.SetLocalPosition({0, 0, 1});
    // Yaw 90 turns +z into +x; scale 2 doubles the offset.
    ExpectNear(child.Position(), {12, 0, 0});
    // The way back undoes the parent's steps in reverse: (10, 0, -4) less the parent's position is
    // (0, 0, -4), undoing the yaw gives (4, 0, 0), and halving for the scale gives (2, 0, 0).
    child.SetPosition({10, 0, -4});
    ExpectNear(child.LocalPosition(), {2, 0, 0});
    ExpectNear(child.Forward(), {1, 0, 0});
    ExpectNear(child.Right(), {0, 0, -1});
}

TEST(SceneObject, EulerAnglesRoundTripInDegrees) {
    // The same rotation can have several Euler forms: (0, 180, 0) also equals (180, 0, 180). The
    // getter has to pick the form that was set, and report 270 rather than -90.
    const glm::vec3 cases[] = {{0, 180, 0}, {30, 45, 0}, {0, 0, 90}, {10, 270, 20}};
    for (const glm::vec3 angles : cases) {
        SceneObject o;
        o.SetEulerAngles(angles);
        ExpectNear(o.EulerAngles(), angles);
    }
}

TEST(SceneObject, LookAtPointsForwardAtTheTarget) {
    SceneObject o;
    o.SetPosition({1, 0, 1});
    o.LookAt({1, 0, 5});
    ExpectNear(o.Forward(), {0, 0, 1});
    // From (1, 0, 1) the offset is (-4, 0, 0), which becomes the unit direction (-1, 0, 0). The
    // object turns about the vertical, so its up axis stays put.
    o.LookAt({-3, 0, 1});
    ExpectNear(o.Forward(), {-1, 0, 0});
    ExpectNear(o.Up(), {0, 1, 0});
}

TEST(Component, AwakesOnceAndUpdatesOnlyWhileActive) {
    Engine& engine = Engine::Reset(1);
    SceneObject& holder = engine.Root().CreateChild("holder");
    Counter& counter = holder.AddComponent<Counter>();
    // Already 1 before any step: Awake runs while the component is being added.
    EXPECT_EQ(counter.awakes, 1);
    engine.Step(1.0f / 60);
    holder.SetActive(false);
    engine.Step(1.0f / 60);
    holder.SetActive(true);
    counter.SetEnabled(false);
    engine.Step(1.0f / 60);
    // Three steps ran, but the second found the object inactive and the third found the component
    // disabled, so just the first one counted.
    EXPECT_EQ(counter.updates, 1);
}

// Counts its steps, calling the base's step first as a subclass of a stepping class does;
// whether it asks to step is up to the case.
struct BaseCaller : platform::Component {
    explicit BaseCaller(bool asksToStep) : asks(asksToStep) {}
    bool asks;
    int updates = 0;
    bool StepsEveryFrame() const override { return asks; }
    void Update() override {
        // The count of 10 in the test below depends on this call leaving the stepping as it is; a
        // base step that switched updates off would cut the count short.
        Component::Update();
        ++updates;
    }
};

TEST(Component, StepsEveryFrameOnlyWhenItAsksAndCallingTheBaseIsSafe) {
    struct Case {
        const char* what;
        bool asks;
        int updates;
    };
    for (const Case& c : {Case{"asks to step", true, 10}, Case{"does not ask", false, 0}}) {
        SCOPED_TRACE(c.what);
        Engine& engine = Engine::Reset(1);
        // AddComponent passes its arguments on to the component's constructor.
        BaseCaller& probe = engine.Root().CreateChild("probe").AddComponent<BaseCaller>(c.asks);
        for (int frame = 0; frame < 10; ++frame) engine.Step(1.0f / 60);
        EXPECT_EQ(probe.updates, c.updates);
    }
}

TEST(Component, ObjectRemovedDuringTheUpdatePassIsNotStepped) {
    Engine& engine = Engine::Reset(1);
    // Created before the victim so that it updates first; the victim's component is then still
    // waiting for its turn in the same pass when it is destroyed.
    Destroyer& destroyer = engine.Root().CreateChild("destroyer").AddComponent<Destroyer>();
    SceneObject& victim = engine.Root().CreateChild("victim");
    victim.AddComponent<Counter>();
    destroyer.victim = &victim;
    engine.Step(1.0f / 60);  // would touch freed memory if the pass kept the dead component
    EXPECT_EQ(engine.Root().ChildCount(), 1u);
}

TEST(Component, HandleTellsADestroyedComponent) {
    Engine& engine = Engine::Reset(1);
    SceneObject& holder = engine.Root().CreateChild("holder");
    platform::Handle<Counter> handle(&holder.AddComponent<Counter>());
    EXPECT_TRUE(handle);
    // Destroys the holder and its component, so the holder reference must not be used after this.
    // The handle notices the loss, where a raw pointer would dangle.
    holder.Detach();
    EXPECT_FALSE(handle);
}

TEST(Component, DelayedCallsDieWithTheirComponent) {
    Engine& engine = Engine::Reset(1);
    SceneObject& holder = engine.Root().CreateChild("holder");
    int calls = 0;
    holder.AddComponent<Counter>().Invoke("later", 0.1f, [&calls] { ++calls; });
    holder.Detach();
    // Twenty steps come to about 0.33 seconds, well past the 0.1 second delay, so a surviving call
    // would have run.
    for (int i = 0; i < 20; ++i) engine.Step(1.0f / 60);
    EXPECT_EQ(calls, 0);
}

TEST(Component, UpdatesFollowTheTreeAsItIsAtEachFrame) {
    Engine& engine = Engine::Reset(1);
    std::string log;
    for (const char* name : {"A", "B", "C"}) engine.Root().CreateChild(name).AddComponent<NameLogger>().log = &log;
    // Taken before any reordering: these references follow the objects A and C, not the positions
    // 0 and 2.
    SceneObject& a = *engine.Root().Child(0);
    SceneObject& c = *engine.Root().Child(2);
    // Clears the log first, so that each result holds the names from one step alone.
    const auto frame = [&] {
        log.clear();
        engine.Step(1.0f / 60);
        return log;
    };
    EXPECT_EQ(frame(), "ABC");
    c.SetSiblingIndex(0);
    EXPECT_EQ(frame(), "CAB") << "a sibling moved: the order of the tree, not of the last frame";
    a.GetComponent<NameLogger>()->SetEnabled(false);
    EXPECT_EQ(frame(), "CB");
    a.GetComponent<NameLogger>()->SetEnabled(true);
    c.SetActive(false);
    EXPECT_EQ(frame(), "AB");
}
