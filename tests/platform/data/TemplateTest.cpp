/*
 * Writes template files into a temporary resource root, instantiates them and checks the object
 * trees that result, or the errors for bad templates. The root, the component registry, the
 * template cache and the engine are reached through static calls and outlive a single test, so the
 * fixture prepares them each time. The root must be set and Marker registered before a template
 * that names it is instantiated. The last test stands outside the fixture and checks that resource
 * lookups stay within the root.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/base/Log.h"
#include "platform/data/JsonReader.h"
#include "platform/data/Resources.h"
#include "platform/data/Template.h"
#include "platform/scene/Engine.h"

using platform::Templates;

namespace {

// A component with one value field and one reference to another object of its tree.
struct Marker : platform::Component {
    // The name under which the registry knows this type, matched against "type" in a template.
    static constexpr const char* kTypeName = "Marker";
    int value = 0;
    platform::SceneObject* target = nullptr;
    // Records whether the reference was already filled in when Awake ran, since the test can look
    // only after Instantiate has returned.
    bool targetKnownAtAwake = false;
    void Configure(const nlohmann::json& fields, platform::TemplateContext& context) override {
        value = fields.value("value", 0);
        if (fields.contains("target")) {
            // The field is filled by the callback and not by a return value, so it must not be
            // used in Configure. The callback holds this, so the component has to stay in place
            // until the reference is resolved.
            context.Reference(fields["target"].get<std::string>(), [this](platform::SceneObject& o) { target = &o; });
        }
    }
    void Awake() override { targetKnownAtAwake = target != nullptr; }
};

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() / ("rex-templates-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "Prefabs");
        platform::Resources::SetRoot(root_);
        platform::ComponentRegistry::Register<Marker>();
        // A template cached by an earlier test would hide the file of the same name that this test
        // writes.
        Templates::ClearCache();
        // Engine::Current throws when no engine is set up, and the tests take the parent for their
        // instances from it.
        platform::Engine::Reset(1);
    }
    void TearDown() override {
        Templates::ClearCache();
        std::filesystem::remove_all(root_);
    }
    // The path is given without its extension, as in the calls to Templates. Its folder must
    // already exist, and SetUp creates only Prefabs.
    void Write(const std::string& path, const std::string& text) { std::ofstream(root_ / (path + ".json")) << text; }
    std::filesystem::path root_;
};

}  // namespace

TEST_F(TemplateTest, InstantiatesTheTreeWithPlacementComponentsAndReferences) {
    // The component on Unit refers to a grandchild that appears later in the text. The path leaves
    // out the name of Unit itself.
    Write("Prefabs/Unit", R"({"name": "Unit", "tag": "Player", "layer": 11, "position": [1, 2, 3],
        "rotation": [0, 180, 0], "components": [{"type": "Marker", "value": 7, "target": "Canvas/HP"}],
        "children": [{"name": "Canvas", "children": [{"name": "HP", "active": false}]}]})");
    platform::SceneObject& parent = platform::Engine::Current().Root();
    platform::SceneObject* unit = Templates::Instantiate("Prefabs/Unit", parent);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->Parent(), &parent);
    EXPECT_EQ(unit->Tag(), "Player");
    EXPECT_EQ(unit->Layer(), 11);
    EXPECT_FLOAT_EQ(unit->LocalPosition().z, 3.0f);
    EXPECT_NEAR(unit->LocalEulerAngles().y, 180.0f, 1e-3f);
    Marker* marker = unit->GetComponent<Marker>();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->value, 7);
    EXPECT_EQ(marker->target, unit->Find("Canvas/HP"));
    EXPECT_TRUE(marker->targetKnownAtAwake) << "Awake runs after the whole tree is configured";
    EXPECT_FALSE(unit->Find("Canvas/HP")->ActiveSelf());
}

TEST_F(TemplateTest, BaseTemplateWithPatchAndCacheReadOnce) {
    Write("Prefabs/Base",
          R"({"name": "Base", "children": [{"name": "Body", "components": [{"type": "Marker", "value": 1}]}]})");
    // A patch finds its component by object path and type. Here the Marker on Body goes from 1 to
    // 5, while the Body object itself comes from the base.
    Write(
        "Prefabs/Rex",
        R"({"base": "Prefabs/Base", "name": "Rex", "patch": [{"path": "Body", "type": "Marker", "fields": {"value": 5}}]})");
    platform::SceneObject& parent = platform::Engine::Current().Root();
    platform::SceneObject* rex = Templates::Instantiate("Prefabs/Rex", parent);
    ASSERT_NE(rex, nullptr);
    EXPECT_EQ(rex->Name(), "Rex");
    EXPECT_EQ(rex->Find("Body")->GetComponent<Marker>()->value, 5);
    // Once cached, the file is not read again: a changed file does not change new instances.
    Write("Prefabs/Rex", "broken");
    // The new content is not valid JSON, so reading the file a second time would throw.
    EXPECT_NE(Templates::Instantiate("Prefabs/Rex", parent), nullptr);
}

TEST_F(TemplateTest, MissingTemplateIsNoneAndBadOnesNameFileAndField) {
    // A template without a file gives null, whereas a file that exists but is wrong throws a
    // DataError.
    EXPECT_EQ(Templates::Load("Prefabs/Nothing"), nullptr);
    // The template that names itself as its base would never end by itself; the error speaks of
    // depth, so a limit on nesting stops it. The last text is cut off after the brace, and only
    // the template's name is expected in its message.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"name": 3})", "Prefabs/Bad: name: expected a string"},
        {R"({"components": [{"type": "Unknown"}]})", "Prefabs/Bad: components[0].type: unknown component type"},
        {R"({"children": [{"position": [1, 2]}]})",
         "Prefabs/Bad: children[0].position: expected an array of three numbers"},
        {R"({"base": "Prefabs/Bad"})", "Prefabs/Bad: base: templates based on each other too deeply"},
        {R"({"components": [{"type": "Marker", "target": "Nope"}]})", "Prefabs/Bad: reference: no object \"Nope\""},
        {"{", "Prefabs/Bad"},
    };
    for (const auto& [text, message] : cases) {
        // The cases share one template name, so the cache is emptied to make each new text be
        // read.
        Templates::ClearCache();
        Write("Prefabs/Bad", text);
        try {
            Templates::Instantiate("Prefabs/Bad", platform::Engine::Current().Root());
            ADD_FAILURE() << "no error for " << text;
        } catch (const platform::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

TEST(Resources, PathsCannotLeaveTheAssetsFolder) {
    // Put back afterwards: a sprite cache made over the whole temporary folder would read
    // every picture of every program there.
    const std::filesystem::path before = platform::Resources::Root();
    platform::Resources::SetRoot(std::filesystem::temp_directory_path());
    // Tries both ways out of the root, climbing with ".." and an absolute path. The second needs
    // its own check, because joining a std::filesystem path with an absolute one drops the left
    // side.
    EXPECT_FALSE(platform::Resources::Find("../etc/passwd", ""));
    EXPECT_FALSE(platform::Resources::Find("/etc/passwd", ""));
    platform::Resources::SetRoot(before);
}
