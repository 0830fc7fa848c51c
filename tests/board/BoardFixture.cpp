/*
 * Gives each test a small, complete game world built from files it writes itself. SetUp fills a
 * temporary asset directory with JSON templates, opens a save store there, binds the data tables
 * and resets the engine. A test then usually saves an army, calls StartBoard and drives the board
 * through pointer helpers that each step one frame. The cell helpers turn live or saved cells into
 * short text for comparing. TearDown takes everything apart in an order that leaves no global
 * pointing at something already destroyed.
 */
#include "board/BoardFixture.h"

#include <unistd.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "battle/BattleComponents.h"
#include "board/ItemStandby.h"
#include "board/SceneNowItemData.h"
#include "board/VellSceneManager.h"
#include "core/GamTools.h"
#include "core/GameData.h"
#include "platform/base/Log.h"
#include "platform/data/PlatformComponents.h"
#include "platform/data/Resources.h"
#include "platform/data/Template.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Toggle.h"
#include "ui/GlobalCanvas.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kDragSteps = 8;
constexpr float kCellSpacing = 0.55f;

// The order of names matters: the layouts below choose units and cells by numbers starting at 1,
// so Person with ObjIndex 2 is B, and PosIndex 4 is cell 3.
constexpr const char* kCatalogue = R"({"Person": [{"Name": "A"}, {"Name": "B"}],
  "Dinosaur": [{"Name": "X"}, {"Name": "Y"}]})";
// Level 1: X on computer cell 0 and B on cell 3; level 2: Y on cell 5.
constexpr const char* kLayouts = R"({"LevelSceneDataInfo": [
    [{"ObjEnum": "Dinosaur", "PosIndex": 1, "ObjIndex": 1}, {"ObjEnum": "Person", "PosIndex": 4, "ObjIndex": 2}],
    [{"ObjEnum": "Dinosaur", "PosIndex": 6, "ObjIndex": 2}]]})";
constexpr const char* kEconomy = R"({"LevelCoinDatainfo": [100, 200], "ShopPDCoinDatainfo": [10]})";

// Lays cells out in rows of five, centred on x = 0, with the player's rows mirrored to negative z.
// Cell 7 is column 2 of row 1: x = (2 - 2) * 0.55 = 0 and z = 1 + 0.55 = 1.55, or -1.55 for the
// player.
json Cell(const std::string& gridPath, int index, bool player) {
    const float x = static_cast<float>(index % 5 - 2) * kCellSpacing;
    const float z = 1.0f + static_cast<float>(index / 5) * kCellSpacing;
    const std::string name = std::to_string(index);
    return {{"name", name},
            {"position", {x, 0.0f, player ? -z : z}},
            {"components", {{{"type", "Toggle"}, {"graphic", gridPath + "/" + name + "/Check"}}}},
            {"children", {{{"name", "Check"}, {"components", {{{"type", "Image"}}}}}}}};
}

json Grid(const char* name, bool player) {
    json cells = json::array();
    // The path is passed down because each toggle names its check mark by its path from below the
    // board's root, as in "Canvas/GRID/7/Check".
    for (int i = 0; i < GamTools::CellCount; ++i) cells.push_back(Cell(std::string("Canvas/") + name, i, player));
    return {{"name", name}, {"children", cells}};
}

json Finger(const char* name) {
    return {{"name", name},
            {"children",
             {{{"name", "Hand"}, {"children", {{{"name", "F"}, {"components", {{{"type", "RectTransform"}}}}}}}}}}};
}

json Panl() {
    // The outer columns lie 1.1 from the centre, well inside the collider's half width of 3.
    return {{"name", "Panl"},
            {"components", {{{"type", "BoxCollider"}, {"size", {6.0f, 0.02f, 7.0f}}}}},
            {"children",
             {{{"name", "Canvas"},
               {"children",
                {Grid("GRID", true),
                 Grid("GRIDAI", false),
                 {{"name", "Fanger"}, {"children", {Finger("1"), Finger("2")}}}}}}}}};
}

// One shape serves both kinds here. Drag takes hold of a unit at collStandby, which therefore sits
// at 0.25, above the ground.
json Unit(const std::string& name) {
    return {{"name", name},
            {"rotation", {0.0f, BoardFixture::kTemplateYaw, 0.0f}},
            {"children",
             {{{"name", "Outline"}, {"active", false}},
              {{"name", "collStandby"},
               {"layer", 2},
               {"position", {0.0f, 0.25f, 0.0f}},
               {"components", {{{"type", "SphereCollider"}, {"radius", 0.2f}}}}},
              {{"name", "Identification"}, {"components", {{{"type", "SphereCollider"}, {"radius", 0.18f}}}}},
              {{"name", "Canvas"}, {"children", {{{"name", "HP"}, {"components", {{{"type", "Image"}}}}}}}},
              {{"name", "Arrow"}, {"tag", "Arrow"}, {"active", false}}}}};
}

json ScreenRoot() {
    // Anchors from 0 to 1 with no size difference make each layer fill its parent.
    const json layer = {
        {"components",
         {{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}}}};
    json layers = json::array();
    for (const char* name : {"Down", "Middle", "MiddleTop", "Top"}) {
        // A copy, so the name given to one layer doesn't end up in the shared pattern.
        json container = layer;
        container["name"] = name;
        layers.push_back(container);
    }
    layers.push_back({{"name", "UIMask"}, {"components", {{{"type", "CanvasGroup"}}}}});
    return {{"name", "GlobalCanvasGroup"},
            {"children",
             {{{"name", "GlobalCanvas"},
               {"components", {{{"type", "Canvas"}}, {{"type", "CanvasGroup"}}, layer["components"][0]}},
               {"children", layers}},
              {{"name", "UICamera"}, {"components", {{{"type", "Camera"}}}}}}}};
}

void WriteFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // caller loads it.
    std::ofstream(file) << text;
}

// Gives "Null" for an empty cell, otherwise kind and name, such as "Dinosaur:X". A unit without a
// name leaves the part after the colon empty.
std::string CellText(const SceneNowItemData& cell) {
    if (cell.itemEnum == ItemEnum::Null) return "Null";
    return std::string(ItemEnumName(cell.itemEnum)) + ":" + cell.Name.value_or("");
}

// X and Y are dinosaurs; any other name counts as a person, so a new dinosaur in the tests has to
// be added here.
ItemEnum KindOf(const std::string& name) { return name == "X" || name == "Y" ? ItemEnum::Dinosaur : ItemEnum::Person; }

platform::Engine& Engine() { return platform::Engine::Current(); }

}  // namespace

void BoardFixture::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process number and test name keep test processes running side by side out of each
    // other's files.
    dir_ = fs::temp_directory_path() / ("rex-board-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    WriteTemplate("Prefabs/Obj/Panl", Panl().dump());
    for (const char* name : {"A", "B", "X", "Y"}) {
        WriteTemplate(std::string("Prefabs/Obj/") + std::string(ItemEnumName(KindOf(name))) + "/" + name,
                      Unit(name).dump());
    }
    WriteTemplate("Prefabs/UI/GlobalCanvasGroup", ScreenRoot().dump());
    // The same directory that WriteTemplate has been filling above.
    platform::Resources::SetRoot(dir_ / "assets");
    // Component types have to be registered before a template that uses them is turned into
    // objects.
    RegisterPlatformComponents();
    RegisterBattleComponents();
    platform::Log::Clear();

    catalogue_ = GameData::LoadPDItemData("test catalogue", kCatalogue);
    layouts_ = GameData::LoadLevelSceneData("test layouts", kLayouts);
    economy_ = GameData::LoadSceneData("test economy", kEconomy);
    // Opened after the templates were written, which has already created the directory the save
    // file lives in.
    store_ = std::make_unique<platform::KeyValueStore>(dir_ / "save.db");
    GamTools::BindStore(store_.get());
    // GamTools receives pointers to these members, so they must stay alive until TearDown unbinds
    // them.
    GamTools::BindData(&catalogue_, &layouts_, &economy_);
    ResetWorld();
}

void BoardFixture::ResetWorld() {
    platform::Engine::Reset(7);
    platform::SceneObject& camera = Engine().Root().CreateChild("Main Camera");
    camera.SetTag("MainCamera");
    // Looking 38 degrees down from a height of 5.2, the centre of the view meets the ground 5.2 /
    // tan(38) = 6.7 further on, at about z = 0.7, so both grids lie around it.
    camera.SetPosition({0.0f, 5.2f, -6.0f});
    camera.SetEulerAngles({38.0f, 0.0f, 0.0f});
    camera.AddComponent<platform::Camera>();
    GlobalCanvas::Instance().Init();
}

// The world goes first, while store and tables are still bound for anything its objects do as they
// end. GamTools lets go of the store before it is destroyed, and the store is closed before its
// directory is deleted.
void BoardFixture::TearDown() {
    platform::Engine::Reset(7);
    GamTools::sceneNowItemDatas.clear();
    GamTools::sceneAIItemDatas.clear();
    GamTools::BindData(nullptr, nullptr, nullptr);
    GamTools::BindStore(nullptr);
    store_.reset();
    // Otherwise the next test could be given templates cached from this one's files.
    platform::Templates::ClearCache();
    fs::remove_all(dir_);
}

void BoardFixture::WriteTemplate(const std::string& resourcePath, const std::string& text) {
    WriteFile(dir_ / "assets" / (resourcePath + ".json"), text);
    // Lets a test overwrite a template it has already used and have the new text read next time.
    platform::Templates::ClearCache();
}

void BoardFixture::SaveArmy(const std::map<int, std::string>& army) {
    Store().SetInt(GamTools::FirstTimeKey, 0);
    // Writes every cell, empty ones too, so nothing remains from an army saved earlier. Keys
    // outside the board are ignored.
    for (int i = 0; i < GamTools::CellCount; ++i) {
        const auto unit = army.find(i);
        if (unit == army.end()) {
            GamTools::SetPlayerItemData(i, ItemEnum::Null, std::nullopt);
        } else {
            GamTools::SetPlayerItemData(i, KindOf(unit->second), unit->second);
        }
    }
}

VellSceneManager& BoardFixture::StartBoard() {
    // Destroys the earlier scene, so references to its units and cells end here; the saved army is
    // in the store and survives.
    ResetWorld();
    VellSceneManager& board = VellSceneManager::Instance();
    board.Init();
    return board;
}

std::string BoardFixture::PlayerCell(int index) {
    return CellText(*GamTools::sceneNowItemDatas.at(static_cast<size_t>(index)));
}

std::string BoardFixture::ComputerCell(int index) {
    return CellText(*GamTools::sceneAIItemDatas.at(static_cast<size_t>(index)));
}

// Reads the store and not the live board, in the same form as PlayerCell, so the two can be
// compared directly.
std::string BoardFixture::SavedCell(int index) {
    const auto [kind, name] = GamTools::GetPlayerItemData(index);
    return kind == ItemEnum::Null ? "Null" : std::string(ItemEnumName(kind)) + ":" + name.value_or("");
}

platform::SceneObject& BoardFixture::UnitOn(int index) {
    ItemStandby* unit = GamTools::sceneNowItemDatas.at(static_cast<size_t>(index))->ItemStandby();
    EXPECT_NE(unit, nullptr) << "player cell " << index << " holds no unit";
    return unit->Object();
}

glm::vec3 BoardFixture::CellPosition(int index) {
    return GamTools::sceneNowItemDatas.at(static_cast<size_t>(index))->_Toggle->Object().Position();
}

// Drops the depth, since the pointer helpers take only x and y.
glm::vec2 BoardFixture::ScreenPointOf(glm::vec3 world) {
    const glm::vec3 screen = platform::Camera::Main()->WorldToScreenPoint(world);
    return {screen.x, screen.y};
}

void BoardFixture::Press(glm::vec2 point) {
    Engine().Pointer().Press(point);
    // A frame after each pointer event lets the game handle it before the next one arrives.
    Frame();
}

void BoardFixture::MoveTo(glm::vec2 point) {
    Engine().Pointer().Move(point);
    Frame();
}

void BoardFixture::Release(glm::vec2 point) {
    Engine().Pointer().Release(point);
    Frame();
}

void BoardFixture::Frame() { Engine().Step(kFrameSeconds); }

void BoardFixture::Drag(int from, int to) {
    // Both ends are worked out before the press, because the unit moves once it is held.
    const glm::vec2 start = ScreenPointOf(UnitOn(from).Find("collStandby")->Position());
    const glm::vec2 end = ScreenPointOf(CellPosition(to));
    Press(start);
    // Starts at 1 because the press already covered the start. Step 4 of 8 is half way and step 8
    // lies exactly on the end, so the release adds no movement of its own.
    for (int step = 1; step <= kDragSteps; ++step) {
        MoveTo(start + (end - start) * (static_cast<float>(step) / kDragSteps));
    }
    Release(end);
}
