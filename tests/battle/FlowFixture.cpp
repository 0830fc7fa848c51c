/*
 * Extends the board fixture with what a battle needs: richer unit templates, a projectile, the
 * earnings label, its wording and a catalogue with combat figures. SetUp lets the base build its
 * directory and world first, then overwrites the files and binds the data again. Tests afterwards
 * either lay out a whole board with BoardWith or place single units with Fighter, and move time on
 * with RunFor. The templates are built as JSON values and written out as text, so they pass
 * through the real loader.
 */
#include "battle/FlowFixture.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "battle/CombatBase.h"
#include "battle/EarnUI.h"
#include "board/ItemStandby.h"
#include "board/ObjectPool.h"
#include "board/SceneNowItemData.h"
#include "board/VellSceneManager.h"
#include "core/GamTools.h"
#include "core/GameData.h"
#include "platform/data/Template.h"
#include "platform/scene/SceneObject.h"

namespace {

using nlohmann::json;

// Has to equal the step that Frame takes in BoardFixture.cpp, or RunFor would count the wrong
// number of frames.
constexpr float kFrameSeconds = 1.0f / 60.0f;

// Keeps the base catalogue's names and their order, because the level layouts pick units by
// position in these lists. Persons also carry a VfxName, which matches the projectile template
// written in SetUp.
constexpr const char* kCatalogue = R"({
  "Person": [{"Name": "A", "HP": 10, "ATK": 4, "exp": 1, "EARN": 3, "VfxName": "Bullet"},
             {"Name": "B", "HP": 20, "ATK": 6, "exp": 2, "EARN": 5, "VfxName": "Bullet"}],
  "Dinosaur": [{"Name": "X", "HP": 12, "ATK": 5, "exp": 3, "EARN": 2}, {"Name": "Y", "HP": 30, "ATK": 8, "exp": 4, "EARN": 4}]})";

// Takes the fields by value, so adding the name leaves the caller's object unchanged.
json Node(const std::string& name, json fields) {
    fields["name"] = name;
    return fields;
}

json Unit(const std::string& name, bool dinosaur) {
    json children = {
        Node("Body", {{"components", {{{"type", "SpriteRenderer"}}}}}),
        Node("Outline", {{"active", false}}),
        Node("collStandby", {{"layer", 2}, {"components", {{{"type", "SphereCollider"}, {"radius", 0.2f}}}}}),
        Node("Identification",
             {{"position", {0.0f, 0.27f, 0.0f}}, {"components", {{{"type", "SphereCollider"}, {"radius", 0.18f}}}}}),
        Node("Canvas", {{"position", {0.0f, 0.6f, 0.0f}},
                        {"components", {{{"type", "Canvas"}, {"renderMode", "World"}}}},
                        {"children",
                         {Node("HP", {{"rotation", {46.0f, 0.0f, 0.0f}},
                                      {"components", {{{"type", "RectTransform"}}, {{"type", "Image"}}}}})}}}),
    };
    // The last child depends on the kind: dinosaurs get "SEE", persons a tagged "Arrow". Both
    // start inactive.
    children.push_back(dinosaur
                           ? Node("SEE", {{"active", false}})
                           : Node("Arrow", {{"tag", "Arrow"}, {"active", false}, {"position", {0.0f, 0.2f, 0.1f}}}));
    return Node(name, {{"rotation", {0.0f, BoardFixture::kTemplateYaw, 0.0f}},
                       {"components", {{{"type", "Animator"}}}},
                       {"children", children}});
}

json LabelText() { return {{"type", "Text"}, {"key", "battle.earn"}}; }

// Text must stay the first child: the label's data errors refer to it as children[0].
json Label() {
    return Node("EarnUI", {{"components", {{{"type", "EarnUI"}}, {{"type", "Canvas"}, {"renderMode", "World"}}}},
                           {"children", {Node("Text", {{"components", {{{"type", "RectTransform"}}, LabelText()}}})}}});
}

}  // namespace

// The base goes first because it empties the test directory and sets the resource root; files
// written before it would be lost.
void FlowFixture::SetUp() {
    BoardFixture::SetUp();
    // Makes the "EarnUI" type known to the template loader before a label is created from its
    // template.
    platform::ComponentRegistry::Register<EarnUI>();
    for (const char* name : {"A", "B"})
        WriteTemplate(std::string("Prefabs/Obj/Person/") + name, Unit(name, false).dump());
    for (const char* name : {"X", "Y"})
        WriteTemplate(std::string("Prefabs/Obj/Dinosaur/") + name, Unit(name, true).dump());
    WriteTemplate("Prefabs/Obj/PersonAttItem/Bullet", Node("Bullet", json::object()).dump());
    WriteTemplate(EarnUI::kTemplatePath, Label().dump());
    WriteTemplate("Strings/English", R"({"battle.earn": "$ {0}"})");
    catalogue_ = GameData::LoadPDItemData("flow catalogue", kCatalogue);
    // BindData takes all three tables at once, so the unchanged layouts and economy are passed
    // again along with the new catalogue.
    GamTools::BindData(&catalogue_, &layouts_, &economy_);
}

// The army is saved before the board starts, since it reaches the board through the store, which
// StartBoard leaves alone.
VellSceneManager& FlowFixture::BoardWith(const std::map<int, std::string>& army) {
    SaveArmy(army);
    return StartBoard();
}

// Side and position are set before PlayCombat, so the unit enters combat already knowing both.
ItemStandby& FlowFixture::Fighter(const std::string& name, bool player, glm::vec3 position) {
    ItemStandby& unit = *ObjectPool::GetObj(name).GetComponent<ItemStandby>();
    unit.SetIsPlayer(player);
    unit.Object().SetPosition(position);
    unit.PlayCombat();
    return unit;
}

// The cell must hold a unit. An index outside the board, negative ones included, makes at() throw.
ItemStandby& FlowFixture::PlayerUnit(int cell) {
    return *GamTools::sceneNowItemDatas.at(static_cast<size_t>(cell))->ItemStandby();
}

// The index counts entries in the computer's unit list and is not a cell number.
ItemStandby& FlowFixture::ComputerUnit(size_t index) { return *VellSceneManager::Instance().aiItemStandbys.at(index); }

CombatBase& FlowFixture::Combat(const ItemStandby& unit) { return *unit.combatBase; }

// Deals a blow equal to the hit points left, so a unit at 10 takes 10 and dies by the same path as
// in battle.
void FlowFixture::Kill(const ItemStandby& unit) { unit.combatBase->UnderAtt(unit.combatBase->HP, 0); }

std::vector<EarnUI*> FlowFixture::ShownLabels() {
    std::vector<EarnUI*> shown;
    for (const auto& child : ObjectPool::ItemBase()->Children()) {
        EarnUI* label = child->GetComponent<EarnUI>();
        if (label != nullptr && child->ActiveSelf()) shown.push_back(label);
    }
    return shown;
}

// Rounds up and adds one frame, so rounding can't leave the time short: half a second gives about
// 31 frames, and zero seconds still steps one.
void FlowFixture::RunFor(float seconds) {
    for (int i = static_cast<int>(std::ceil(seconds / kFrameSeconds)) + 1; i > 0; --i) Frame();
}
