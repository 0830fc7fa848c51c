#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>

#include "ads/AdvertisementData.h"
#include "app/ComponentTypes.h"
#include "audio/AudioData.h"
#include "core/GameData.h"
#include "hostile/HostileText.h"
#include "hostile/StandInComponents.h"
#include "platform/Engine.h"
#include "platform/JsonReader.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"

namespace fs = std::filesystem;

namespace {

std::string ShippedText(const std::string& file) {
    std::ifstream in(fs::path(REX_ASSETS) / file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// "ok", or the DataError's message: a loader may refuse a text only by naming the file.
std::string Outcome(const std::function<void()>& load) {
    try {
        load();
        return "ok";
    } catch (const platform::DataError& e) {
        return e.what();
    }
}

// The first levels stand for all of them: each level is read alike, and the whole file is slow to mutate.
std::string FirstLayouts(const std::string& layouts) {
    const platform::Json all = platform::Json::parse(layouts);
    platform::Json first = platform::Json::object();
    first["LevelSceneDataInfo"] = platform::Json::array();
    for (size_t k = 0; k < 3; ++k) first["LevelSceneDataInfo"].push_back(all["LevelSceneDataInfo"][k]);
    return first.dump();
}

void ExpectEveryMutationLoadsOrNamesFileAndField(const std::string& text, std::string_view resourcePath,
                                                 const std::function<void(std::string_view)>& load) {
    const std::string named = std::string(resourcePath) + ": ";
    hostile::ForEachMutation(text, 16, true, [&](const hostile::Mutation& m) {
        const std::string outcome = Outcome([&] { load(m.text); });
        if (outcome == "ok") {
            EXPECT_FALSE(m.wrongType) << resourcePath << ", " << m.what << ": loaded";
            return;
        }
        EXPECT_EQ(outcome.rfind(named, 0), 0u) << m.what << ": " << outcome.substr(0, 300);
        if (m.wrongType) {
            EXPECT_NE(outcome.find(named + m.field + ": "), std::string::npos) << m.what << ": " << outcome.substr(0, 300);
        }
    });
}

class DataFilesHostileTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Resources::SetRoot(REX_ASSETS);
        platform::Log::SetEcho(false);
    }
    void TearDown() override { platform::Log::SetEcho(true); }
};

}  // namespace

TEST_F(DataFilesHostileTest, EveryMutationOfAShippedTableLoadsOrIsRefusedNamingFileAndField) {
    struct Case {
        std::string text;
        std::string_view resourcePath;
        std::function<void(std::string_view)> load;
    };
    const Case cases[] = {
        {ShippedText("Json/PDItemDataJson.json"), GameData::PDItemDataPath,
         [](std::string_view text) { GameData::LoadPDItemData(GameData::PDItemDataPath, text); }},
        {FirstLayouts(ShippedText("Json/LevelSceneDataJson.json")), GameData::LevelSceneDataPath,
         [](std::string_view text) { GameData::LoadLevelSceneData(GameData::LevelSceneDataPath, text); }},
        {ShippedText("Data/SceneData.json"), GameData::SceneDataPath,
         [](std::string_view text) { GameData::LoadSceneData(GameData::SceneDataPath, text); }},
        {ShippedText("Data/AudioData.json"), AudioData::ResourcePath,
         [](std::string_view text) {
             AudioData::FromJson(platform::ParseJsonText(AudioData::ResourcePath, text),
                                 platform::FieldPath(AudioData::ResourcePath));
         }},
        {ShippedText("AdvertisementData.json"), AdvertisementData::ResourcePath,
         [](std::string_view text) {
             AdvertisementData::FromJson(platform::ParseJsonText(AdvertisementData::ResourcePath, text),
                                         platform::FieldPath(AdvertisementData::ResourcePath));
         }},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Outcome([&] { c.load(c.text); }), "ok") << c.resourcePath;
        ExpectEveryMutationLoadsOrNamesFileAndField(c.text, c.resourcePath, c.load);
    }
}

TEST_F(DataFilesHostileTest, TextsThatBreakTheParserAreRefusedWithTheirPlace) {
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"a number too large for a double", R"({"LevelCoinDatainfo": [1e999]})",
         "Data/SceneData: number overflow parsing '1e999'"},
        {"arrays nested past the limit", R"({"LevelCoinDatainfo": )" + hostile::DeepArray(300) + "}",
         "Data/SceneData: line 1, column 278: arrays and objects nested deeper than 256 levels"},
        {"objects nested past the limit, on a later line", "{\n" + std::string(300, '{'),
         "Data/SceneData: line 2, column 256: arrays and objects nested deeper than 256 levels"},
        {"brackets inside a string do not count", R"({"shopPersonT": ")" + std::string(300, '[') + R"(", "x": 5})",
         "Data/SceneData: LevelCoinDatainfo: must hold at least one entry"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Outcome([&] { GameData::LoadSceneData(GameData::SceneDataPath, c.text); }), c.message) << c.what;
    }
}

TEST_F(DataFilesHostileTest, NumbersAFloatCannotHoldAreRefused) {
    platform::Json value = {{"volume", std::nan("")}};
    float out = 0.0f;
    const platform::FieldPath path("Data/AudioData");
    EXPECT_EQ(Outcome([&] { platform::ReadValue(value["volume"], out, path.Key("volume")); }),
              "Data/AudioData: volume: expected a finite number");
    value["volume"] = 1e39;
    EXPECT_EQ(Outcome([&] { platform::ReadValue(value["volume"], out, path.Key("volume")); }),
              "Data/AudioData: volume: number 1e+39 is outside the range of a float");
}

namespace {

// The shipped templates in a folder of their own, loaded with stand-ins for the game's components.
class TemplatesHostileTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("rex-hostile-templates-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        fs::copy(fs::path(REX_ASSETS) / "Prefabs", root_ / "Prefabs", fs::copy_options::recursive);
        platform::Resources::SetRoot(root_);
        platform::Log::SetEcho(false);
        RegisterStandInComponents();
        platform::Engine::Reset(1);
    }
    void TearDown() override {
        RegisterComponentTypes();
        platform::Templates::ClearCache();
        platform::Engine::Reset(1);
        platform::Resources::SetRoot(REX_ASSETS);
        platform::Log::SetEcho(true);
        fs::remove_all(root_);
    }
    std::string Instantiate(const std::string& resourcePath, const std::string& text) {
        std::ofstream(root_ / (resourcePath + ".json"), std::ios::binary | std::ios::trunc) << text;
        platform::Templates::ClearCache();
        return Outcome([&] {
            if (platform::SceneObject* made = platform::Templates::Instantiate(resourcePath, platform::Engine::Current().Root())) {
                made->Detach();
            }
        });
    }
    fs::path root_;
};

}  // namespace

TEST_F(TemplatesHostileTest, EveryMutationOfAShippedTemplateIsMadeOrRefusedNamingTheFile) {
    // One loader reads them all, so the 10 MB string goes into the first template only.
    bool withHugeString = true;
    for (const char* path : {"Prefabs/Obj/Person/_PersonBase", "Prefabs/Obj/Person/Rookie", "Prefabs/Obj/PersonAttItem/Bullet",
                             "Prefabs/UI/ComUI", "Prefabs/Scene/Start"}) {
        const std::string shipped = ShippedText(std::string(path) + ".json");
        ASSERT_EQ(Instantiate(path, shipped), "ok") << path;
        hostile::ForEachMutation(shipped, 12, std::exchange(withHugeString, false), [&](const hostile::Mutation& m) {
            const std::string outcome = Instantiate(path, m.text);
            if (outcome != "ok") {
                EXPECT_EQ(outcome.rfind(std::string(path) + ": ", 0), 0u) << m.what << ": " << outcome.substr(0, 300);
            }
        });
        std::ofstream(root_ / (std::string(path) + ".json"), std::ios::trunc) << shipped;
    }
}

TEST_F(TemplatesHostileTest, BadBasesAndPatchesAreRefusedNamingFileAndField) {
    std::ofstream(root_ / "Prefabs/List.json") << "[1, 2]";
    std::ofstream(root_ / "Prefabs/NamedByNumber.json") << R"({"children": [{"name": 5}, {"name": "Body"}]})";
    std::ofstream(root_ / "Prefabs/BadSprite.json")
        << R"({"children": [{"name": "Body", "components": [{"type": "SpriteRenderer", "height": "big"}]}]})";
    std::ofstream(root_ / "Prefabs/FarAway.json") << R"({"children": [{"name": "Body", "position": [0, 1e300, 0]}]})";
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"a base that does not exist", R"({"base": "Prefabs/Nothing"})", "Prefabs/Bad: base: no template \"Prefabs/Nothing\""},
        {"a base that is not an object", R"({"base": "Prefabs/List"})", "Prefabs/List: (root): expected an object"},
        {"a patch path that is not text", R"({"base": "Prefabs/Obj/Person/_PersonBase", "patch": [{"path": 3, "type": "Image"}]})",
         "Prefabs/Bad: patch[0].path: expected a string"},
        {"patch fields that are not an object",
         R"({"base": "Prefabs/Obj/Person/_PersonBase", "patch": [{"path": "Body", "type": "SpriteRenderer", "fields": [1]}]})",
         "Prefabs/Bad: patch[0].fields: expected an object"},
        {"a fault of the base is the base's",
         R"({"base": "Prefabs/NamedByNumber", "patch": [{"path": "Body", "type": "Image"}]})",
         "Prefabs/NamedByNumber: children[0].name: expected a string"},
        {"a field of a component the base gave is the base's", R"({"base": "Prefabs/BadSprite"})",
         "Prefabs/BadSprite: Body.SpriteRenderer.height: expected a number"},
        {"a field of a component the unit patched is the unit's",
         R"({"base": "Prefabs/Obj/Person/_PersonBase", "patch": [{"path": "Body", "type": "SpriteRenderer", "fields": {"height": "big"}}]})",
         "Prefabs/Bad: Body.SpriteRenderer.height: expected a number"},
        {"a position beyond a float in the base", R"({"base": "Prefabs/FarAway"})",
         "Prefabs/FarAway: children[0].position[1]: number 1e+300 is outside the range of a float"},
        {"a position beyond a float", R"({"position": [0, 1e39, 0]})",
         "Prefabs/Bad: position[1]: number 1e+39 is outside the range of a float"},
        {"an [x, y] beyond a float", R"({"name": "Panel", "components": [{"type": "RectTransform", "sizeDelta": [1e300, 5]}]})",
         "Prefabs/Bad: Panel.RectTransform.sizeDelta[0]: number 1e+300 is outside the range of a float"},
        {"an [x, y, z] beyond a float", R"({"name": "Box", "components": [{"type": "BoxCollider", "size": [1, -1e300, 1]}]})",
         "Prefabs/Bad: Box.BoxCollider.size[1]: number -1e+300 is outside the range of a float"},
        {"a layer past 31", R"({"children": [{"layer": 4294967307}]})",
         "Prefabs/Bad: children[0].layer: expected a layer number from 0 to 31"},
        {"a negative layer", R"({"layer": -1})", "Prefabs/Bad: layer: expected a layer number from 0 to 31"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Instantiate("Prefabs/Bad", c.text), c.message) << c.what;
    }
}
