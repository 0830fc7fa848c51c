/*
 * Checks the shipped assets against what the game code takes for granted: unit statistics, level
 * layouts, unit prefabs, the board prefab and the start camera. Before each test the fixture
 * points the resource root at the shipped folder, then loads and validates the three JSON tables.
 * Tests on prefabs instantiate templates under the current engine's root and inspect the resulting
 * objects. CellPosition is the shared yardstick: one test compares the prefab's cells with it,
 * another projects the same points onto the screen.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/ComponentTypes.h"
#include "core/GamTools.h"
#include "core/GameData.h"
#include "core/ItemEnum.h"
#include "platform/data/Resources.h"
#include "platform/data/Template.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"

namespace {

using platform::SceneObject;

constexpr int kCells = 15;
// Distance between the centres of neighbouring cells. A tile reaches kTileHalf from its centre, so
// 0.55 - 2 * 0.25 leaves a gap of 0.05 between tiles.
constexpr float kCellStep = 0.55f;
constexpr float kTileHalf = 0.25f;
// Room the main screen keeps for its top bar and its bottom buttons, in canvas pixels.
constexpr float kTopBar = 150.0f;
constexpr float kBottomButtons = 300.0f;
// A unit's picture with the hit-point bar above it reaches this high.
constexpr float kUnitWithBarHeight = 0.75f;

// A missing file is recorded as a non-fatal failure naming its path; the caller still gets a
// string, so SetUp goes on to the loader.
std::string RequiredText(std::string_view resourcePath) {
    const auto text = platform::Resources::ReadText(resourcePath);
    if (!text) ADD_FAILURE() << resourcePath << " is missing";
    return text.value_or("");
}

// Where the board code expects cell `index` of a side (z grows toward the computer).
glm::vec3 CellPosition(int index, bool player) {
    // Rows count away from the middle line. Cell 12 is column 2, row 2: x = (2 - 2) * 0.55 = 0 and
    // depth = 1 + 2 * 0.55 = 2.1, so it lies at z = -2.1 for the player and z = 2.1 for the
    // computer.
    const float column = static_cast<float>(index % 5);
    const float row = static_cast<float>(index / 5);
    const float depth = 1.0f + row * kCellStep;
    return {(column - 2.0f) * kCellStep, 0.0f, player ? -depth : depth};
}

void ExpectNear(glm::vec3 actual, glm::vec3 expected, const std::string& what) {
    EXPECT_LT(glm::distance(actual, expected), 1e-4f)
        << what << " at (" << actual.x << ", " << actual.y << ", " << actual.z << "), expected (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

struct Unit {
    std::string kind;
    // Points into the fixture's catalogue_, so it holds only while that list stays unchanged.
    const ObjBaseData* record;
};

// The three data files as the game loads them at start, and the templates and pictures beside them.
class ShippedData : public ::testing::Test {
protected:
    void SetUp() override {
        // The root must be set before a text is read, and the component types registered before a
        // test instantiates a template. Clearing the cache and renewing the engine keep an earlier
        // test's templates and objects out of this one.
        platform::Resources::SetRoot(REX_ASSETS);
        platform::Templates::ClearCache();
        RegisterComponentTypes();
        platform::Engine::Reset(1);
        catalogue_ = GameData::LoadPDItemData(GameData::PDItemDataPath, RequiredText(GameData::PDItemDataPath));
        layouts_ =
            GameData::LoadLevelSceneData(GameData::LevelSceneDataPath, RequiredText(GameData::LevelSceneDataPath));
        economy_ = GameData::LoadSceneData(GameData::SceneDataPath, RequiredText(GameData::SceneDataPath));
        GameData::ValidateGameData(catalogue_, layouts_, economy_);
    }
    void TearDown() override { platform::Templates::ClearCache(); }

    std::vector<Unit> Units() const {
        std::vector<Unit> units;
        for (const auto& record : catalogue_.Person) units.push_back({"Person", &record});
        for (const auto& record : catalogue_.Dinosaur) units.push_back({"Dinosaur", &record});
        return units;
    }

    // The object belongs to the scene, not to the caller. The helper throws because a fatal gtest
    // assertion cannot be used in a function that returns a value; gtest reports the exception as
    // a failure.
    static SceneObject& Instantiate(std::string_view resourcePath) {
        SceneObject* object = platform::Templates::Instantiate(resourcePath, platform::Engine::Current().Root());
        if (object == nullptr) throw std::runtime_error(std::string(resourcePath) + " is missing");
        return *object;
    }

    // The main camera as the start scene places it; the scene itself is not made, since its
    // Entry would start the whole game.
    static platform::Camera& StartCamera() {
        const nlohmann::json* start = platform::Templates::Load("Prefabs/Scene/Start");
        if (start == nullptr) throw std::runtime_error("Prefabs/Scene/Start is missing");
        for (const auto& node : start->at("children")) {
            if (node.value("name", "") != "Main Camera") continue;
            SceneObject& object = platform::Engine::Current().Root().CreateChild("Main Camera");
            object.SetTag(node.at("tag").get<std::string>());
            const auto& p = node.at("position");
            const auto& r = node.at("rotation");
            object.SetLocalPosition({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
            object.SetLocalEulerAngles({r[0].get<float>(), r[1].get<float>(), r[2].get<float>()});
            auto& camera = object.AddComponent<platform::Camera>();
            // The camera is expected to be the node's first component; without a fieldOfView entry
            // the default stays.
            camera.fieldOfView = node.at("components")[0].value("fieldOfView", camera.fieldOfView);
            return camera;
        }
        throw std::runtime_error("Prefabs/Scene/Start has no \"Main Camera\"");
    }

    PDItemData catalogue_;
    LevelSceneData layouts_;
    SceneData economy_;
};

}  // namespace

// A merged unit replaces two of the level below, so it must beat both together.
TEST_F(ShippedData, NamesAreUniqueAndEveryLevelMoreThanDoublesHpAndAtk) {
    std::set<std::string> names;
    // One set serves both lists, so a Person and a Dinosaur may not share a name either: their
    // pictures lie in the same folder and are found by name alone.
    for (const Unit& unit : Units()) EXPECT_TRUE(names.insert(unit.record->Name).second) << unit.record->Name;
    auto checkList = [](const auto& list) {
        for (size_t i = 1; i < list.size(); ++i) {
            const auto& lower = list[i - 1];
            const auto& upper = list[i];
            // Strictly more than double: after 10 HP the next level needs at least 21. Widening to
            // 64 bits before doubling keeps large values from overflowing.
            EXPECT_GT(int64_t{upper.HP}, 2 * int64_t{lower.HP}) << upper.Name << " HP against " << lower.Name;
            EXPECT_GT(int64_t{upper.ATK}, 2 * int64_t{lower.ATK}) << upper.Name << " ATK against " << lower.Name;
        }
    };
    checkList(catalogue_.Person);
    checkList(catalogue_.Dinosaur);
}

// A battle ends only when one side is empty, so a level without computer units never ends.
TEST_F(ShippedData, EveryLevelHasOneLayoutThatPlacesComputerUnits) {
    ASSERT_EQ(layouts_.LevelSceneDataInfo.size(), economy_.LevelCoinDatainfo.size());
    for (size_t k = 0; k < layouts_.LevelSceneDataInfo.size(); ++k) {
        int placed = 0;
        for (const Leveldata& placement : layouts_.LevelSceneDataInfo[k]) {
            // A placement may parse to ItemEnum::Null, which counts as no unit. Text that does not
            // parse ends the whole test, later levels included.
            ItemEnum kind = ItemEnum::Null;
            ASSERT_TRUE(ParseItemEnum(placement.ObjEnum, kind));
            if (kind != ItemEnum::Null) ++placed;
        }
        EXPECT_GT(placed, 0) << "level " << k + 1 << " places no computer unit";
    }
}

TEST_F(ShippedData, EveryUnitHasItsTemplateWithThePartsTheGameUses) {
    for (const Unit& unit : Units()) {
        const std::string& name = unit.record->Name;
        SCOPED_TRACE(unit.kind + "/" + name);
        EXPECT_TRUE(platform::Resources::Find("ItemImage/" + name, ".svg")) << "no picture";
        SceneObject& root = Instantiate("Prefabs/Obj/" + unit.kind + "/" + name);
        EXPECT_EQ(root.Name(), name);
        EXPECT_EQ(root.LocalEulerAngles(), glm::vec3(0.0f));
        const SceneObject* body = root.Find("Body");
        ASSERT_NE(body, nullptr);
        ASSERT_NE(body->GetComponent<platform::SpriteRenderer>(), nullptr);
        EXPECT_EQ(body->GetComponent<platform::SpriteRenderer>()->sprite, "ItemImage/" + name);
        EXPECT_NE(root.Find("Outline"), nullptr);
        const SceneObject* bar = root.Find("Canvas/HP");
        ASSERT_NE(bar, nullptr);
        EXPECT_NE(bar->GetComponent<platform::Image>(), nullptr);

        // The press area must stay out of the board's ray, or a held unit would climb onto itself.
        const SceneObject* press = root.Find("collStandby");
        ASSERT_NE(press, nullptr);
        EXPECT_NE(press->GetComponent<platform::SphereCollider>(), nullptr);
        EXPECT_NE(press->Layer(), platform::Layers::Default);

        // Walking units cast their obstacle rays at their feet, so the marker must reach the ground.
        const SceneObject* marker = root.Find("Identification");
        ASSERT_NE(marker, nullptr);
        const auto* sphere = marker->GetComponent<platform::SphereCollider>();
        ASSERT_NE(sphere, nullptr);
        // With w = 1 the matrix also applies its translation, giving the sphere's centre in world
        // space. The sphere touches the root's height if the centre is within one radius of it:
        // with radius 0.2, a centre 0.15 above passes and 0.25 fails.
        const float centreHeight = glm::vec3(marker->LocalToWorld() * glm::vec4(sphere->Center(), 1.0f)).y;
        EXPECT_LE(std::abs(centreHeight - root.Position().y), sphere->Radius());

        if (unit.kind == "Person") {
            EXPECT_NE(GamTools::FindChildTag(root, "Arrow"), nullptr) << "no launch point";
        } else {
            EXPECT_NE(root.Find("SEE"), nullptr);
        }
    }
}

TEST_F(ShippedData, PanelCellsLieWhereTheBoardExpectsThem) {
    const SceneObject& panl = Instantiate("Prefabs/Obj/Panl");
    for (const auto& [gridPath, player] : {std::pair{"Canvas/GRID", true}, std::pair{"Canvas/GRIDAI", false}}) {
        const SceneObject* grid = panl.Find(gridPath);
        ASSERT_NE(grid, nullptr) << gridPath;
        ASSERT_EQ(grid->ChildCount(), static_cast<size_t>(kCells)) << gridPath;
        for (int i = 0; i < kCells; ++i) {
            const SceneObject& cell = *grid->Child(static_cast<size_t>(i));
            const std::string what = std::string(gridPath) + "/" + cell.Name();
            // A cell's place among its siblings, its name and its board index must be the same
            // number, so reordering the prefab's children breaks this.
            EXPECT_EQ(cell.Name(), std::to_string(i));
            ExpectNear(cell.Position(), CellPosition(i, player), what);
            const auto* toggle = cell.GetComponent<platform::Toggle>();
            ASSERT_NE(toggle, nullptr) << what;
            EXPECT_EQ(toggle->graphic, cell.Find("Check")) << what;
            EXPECT_NE(cell.Find("Check")->GetComponent<platform::Image>(), nullptr) << what;
        }
    }
    // Each finger's holder sits on the cell the tutorial drags to; its hand starts on the unit to drag.
    const SceneObject* fanger = panl.Find("Canvas/Fanger");
    ASSERT_NE(fanger, nullptr);
    ASSERT_EQ(fanger->ChildCount(), 2u);
    // Each pair is a finger and the cell its hand starts on. Both holders sit on cell 2 at (0, 0,
    // -1); the hands start on cell 12 at (0, 0, -2.1) and cell 1 at (-0.55, 0, -1).
    for (const auto& [finger, from] : {std::pair{0, 12}, std::pair{1, 1}}) {
        const SceneObject& holder = *fanger->Child(static_cast<size_t>(finger));
        ExpectNear(holder.Position(), CellPosition(2, true), "finger " + holder.Name());
        const SceneObject* hand = holder.Find("F");
        ASSERT_NE(hand, nullptr);
        ExpectNear(hand->Position(), CellPosition(from, true), "hand of finger " + holder.Name());
    }
}

TEST_F(ShippedData, TheCameraShowsTheWholeBoardBetweenTheBarsAndTheBoardCatchesThePointer) {
    Instantiate("Prefabs/Obj/Panl");
    const platform::Camera& camera = StartCamera();
    auto expectOnScreen = [](glm::vec3 screen, const std::string& what) {
        // Positive z means in front of the camera. Screen y counts down from the top of the 720 by
        // 1280 canvas, so the free band runs from 150 to 1280 - 300 = 980.
        EXPECT_GT(screen.z, 0.0f) << what;
        EXPECT_GE(screen.x, 0.0f) << what;
        EXPECT_LE(screen.x, 720.0f) << what;
        EXPECT_GE(screen.y, kTopBar) << what;
        EXPECT_LE(screen.y, 1280.0f - kBottomButtons) << what;
    };
    for (const bool player : {true, false}) {
        for (int i = 0; i < kCells; ++i) {
            const glm::vec3 centre = CellPosition(i, player);
            const std::string what = (player ? "player cell " : "computer cell ") + std::to_string(i);
            for (const float dx : {-kTileHalf, kTileHalf}) {
                for (const float dz : {-kTileHalf, kTileHalf}) {
                    expectOnScreen(camera.WorldToScreenPoint(centre + glm::vec3(dx, 0.0f, dz)), what + " corner");
                }
            }
            // Raised by 0.75, this point can reach under the top bar while the tile's corners are
            // still clear of it.
            expectOnScreen(camera.WorldToScreenPoint(centre + glm::vec3(0.0f, kUnitWithBarHeight, 0.0f)),
                           what + " unit top");
        }
    }
    // Wherever a dragged unit is led on the screen, the board ray finds the board.
    for (float x = 0.0f; x <= 720.0f; x += 60.0f) {
        for (float y = 0.0f; y <= 1280.0f; y += 80.0f) {
            platform::RaycastHit hit;
            const bool onBoard = platform::Physics::Raycast(camera.ScreenPointToRay({x, y}), 512.0f,
                                                            platform::Layers::DefaultRaycastLayers, hit);
            // The hit is read only if the ray found something. The height limit tells the board,
            // at y = 0, from a collider above it that the ray might meet first.
            EXPECT_TRUE(onBoard && std::abs(hit.point.y) < 0.002f) << "(" << x << ", " << y << ")";
        }
    }
}
