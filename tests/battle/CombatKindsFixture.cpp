/*
 * Builds a small battle world out of JSON text and offers helpers to place units in it and let
 * time pass. SetUp writes the templates and strings, binds the catalogue, the level layouts and
 * the economy, and only then starts the board. After that a test takes units from the pool with
 * Spawn, which enters them into the battle and lists them with their side, and advances the scene
 * with RunFor. Sound stays a separate step, for the tests that count what was played.
 */
#include "battle/CombatKindsFixture.h"

#include <cmath>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "audio/AudioData.h"
#include "audio/AudioManager.h"
#include "battle/BattleComponents.h"
#include "battle/DinosaurCombat.h"
#include "battle/EarnUI.h"
#include "battle/PersonCombat.h"
#include "board/ItemStandby.h"
#include "board/ObjectPool.h"
#include "board/VellSceneManager.h"
#include "core/GamTools.h"
#include "core/GameData.h"
#include "platform/data/Resources.h"
#include "platform/data/Template.h"
#include "platform/device/AudioDevice.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace {

using nlohmann::json;

// Has to equal the time that one Frame call advances, or the durations given to RunFor would no
// longer be seconds.
constexpr float kFrameSeconds = 1.0f / 60.0f;
// Far below one frame of walking, 0.45 / 60 = 0.0075 units, so a unit that moves by a single step
// is told from one that stands still.
constexpr float kTolerance = 1e-4f;

// The names must match the unit templates written in SetUp. The dinosaur tests repeat some of
// these numbers: X's ATK of 40 takes Y from 300 to 260.
constexpr const char* kCatalogue = R"({
  "Person": [{"Name": "A", "HP": 100, "ATK": 30, "EARN": 2, "VfxName": "Bullet", "Audio": "shot"},
             {"Name": "B", "HP": 200, "ATK": 60, "EARN": 3, "VfxName": "Bullet", "Audio": "shot"}],
  "Dinosaur": [{"Name": "X", "HP": 100, "ATK": 40, "EARN": 5, "Audio": "roar"},
               {"Name": "Y", "HP": 300, "ATK": 80, "EARN": 7, "Audio": "roar"}]})";

// The units' two sounds over one shipped clip.
constexpr const char* kSounds =
    R"({"sounds": [{"name": "shot", "clip": "Audio/beep"}, {"name": "roar", "clip": "Audio/beep"}]})";
constexpr const char* kLayouts = R"({"LevelSceneDataInfo": [[]]})";

// `fields` is taken by value, so adding the name changes a copy and leaves the caller's object
// alone.
json Node(const std::string& name, json fields) {
    fields["name"] = name;
    return fields;
}

json Unit(const std::string& name, bool dinosaur) {
    json children = {
        Node("Outline", {{"active", false}}),
        Node("collStandby", {{"layer", 2}, {"components", {{{"type", "SphereCollider"}, {"radius", 0.2f}}}}}),
        Node("Identification",
             {{"layer", 11},
              {"position", {0.0f, 0.27f, 0.0f}},
              {"components", {{{"type", "SphereCollider"}, {"center", {0.0f, -0.27f, 0.0f}}, {"radius", 0.18f}}}}}),
        Node("Canvas",
             {{"position", {0.0f, 0.6f, 0.0f}}, {"children", {Node("HP", {{"components", {{{"type", "Image"}}}}})}}}),
    };
    if (dinosaur) {
        children.push_back(Node("Body", {{"components", {{{"type", "SpriteRenderer"}}}}}));
        children.push_back(
            Node("SEE", {{"layer", 11},
                         {"components", {{{"type", "SphereCollider"}, {"radius", 0.6f}}, {{"type", "DinosaurSee"}}}}}));
    } else {
        children.push_back(Node(
            "Gun",
            {{"children", {Node("Muzzle", {{"tag", "Arrow"}, {"active", false}, {"position", {0.0f, 0.2f, 0.1f}}})}}}));
    }
    json unit = Node(name, {{"children", children}});
    // The braces matter: the inner two make an object from the pair, and the outer one puts it
    // into the array that "components" needs.
    if (dinosaur) unit["components"] = {{{"type", "Animator"}}};
    return unit;
}

json Projectile(const std::string& name, bool trail) {
    json root = Node(name, json::object());
    if (trail) root["children"] = {Node("FX", {{"components", {{{"type", "ParticleEffect"}}}}})};
    return root;
}

// A hit on a computer unit shows a floating label.
json Label() {
    return Node("EarnUI",
                {{"components", {{{"type", "EarnUI"}}}},
                 {"children", {Node("Text", {{"components", {{{"type", "Text"}, {"key", "battle.earn"}}}}})}}});
}

VellSceneManager& Board() { return VellSceneManager::Instance(); }

}  // namespace

void CombatKindsFixture::SetUp() {
    BoardFixture::SetUp();
    RegisterBattleComponents();
    platform::ComponentRegistry::Register<EarnUI>();
    WriteTemplate(EarnUI::kTemplatePath, Label().dump());
    WriteTemplate("Strings/English", R"({"battle.earn": "$ {0}"})");
    for (const char* name : {"A", "B"})
        WriteTemplate(std::string("Prefabs/Obj/Person/") + name, Unit(name, false).dump());
    for (const char* name : {"X", "Y"})
        WriteTemplate(std::string("Prefabs/Obj/Dinosaur/") + name, Unit(name, true).dump());
    WriteTemplate("Prefabs/Obj/PersonAttItem/Bullet", Projectile("Bullet", true).dump());
    WriteTemplate("Prefabs/Obj/PersonAttItem/Plain", Projectile("Plain", false).dump());
    catalogue_ = GameData::LoadPDItemData("kinds catalogue", kCatalogue);
    layouts_ = GameData::LoadLevelSceneData("kinds layouts", kLayouts);
    // Receives the addresses of members, which therefore have to stay in place for as long as the
    // board uses the data.
    GamTools::BindData(&catalogue_, &layouts_, &economy_);
    SaveArmy({});
    StartBoard();
}

void CombatKindsFixture::SwitchSoundOn() {
    // The table and its clip must be on disk before InitAudio, which is called last to load them.
    WriteTemplate(std::string(AudioData::ResourcePath), kSounds);
    const std::filesystem::path clips = platform::Resources::Root() / "Audio";
    std::filesystem::create_directories(clips);
    // A test may switch sound on more than once, as the roar test does for each side; without
    // overwrite_existing the second copy would throw because the file is there.
    std::filesystem::copy_file(std::filesystem::path(REX_ASSETS) / "Audio/buy.wav", clips / "beep.wav",
                               std::filesystem::copy_options::overwrite_existing);
    AudioManager::Instance().InitAudio();
    platform::AudioDevice::ClearPlayed();
}

int CombatKindsFixture::TimesHeard(const std::string& sound) {
    int times = 0;
    // Compares the entry's name, as both entries share one clip and could not be told apart by it.
    for (const platform::PlayedSound& played : platform::AudioDevice::Played()) times += played.name == sound ? 1 : 0;
    return times;
}

ItemStandby& CombatKindsFixture::Spawn(const std::string& name, bool player, glm::vec3 position) {
    platform::SceneObject& obj = ObjectPool::GetObj(name);
    ItemStandby& unit = *obj.GetComponent<ItemStandby>();
    // The side is set before PlayCombat because the colour of the bar and the layer of the marker
    // depend on it when the unit is shown.
    unit.SetIsPlayer(player);
    obj.SetPosition(position);
    // Player units look along +z; computer units are turned by half a circle and look along -z.
    obj.SetEulerAngles({0.0f, player ? 0.0f : 180.0f, 0.0f});
    unit.PlayCombat();
    (player ? Board().ComPlayer : Board().ComAI).push_back(&unit);
    return unit;
}

platform::SceneObject& CombatKindsFixture::Obstacle(glm::vec3 position, float radius, int layer) {
    platform::SceneObject& obj = platform::Engine::Current().Root().CreateChild("Obstacle");
    obj.SetPosition(position);
    obj.SetLayer(layer);
    obj.AddComponent<platform::SphereCollider>().SetRadius(radius);
    return obj;
}

DinosaurCombat& CombatKindsFixture::Dino(const ItemStandby& unit) {
    // The unit must be a dinosaur: the component found is dereferenced without a check.
    return *unit.Object().GetComponent<DinosaurCombat>();
}

PersonCombat& CombatKindsFixture::Soldier(const ItemStandby& unit) {
    return *unit.Object().GetComponent<PersonCombat>();
}

// The damage equals what is left, so the unit ends at exactly 0. It has no effect on a unit in the
// Win state, which refuses hits.
void CombatKindsFixture::Kill(const ItemStandby& unit) { unit.combatBase->UnderAtt(unit.combatBase->HP, 0); }

// Rounds to the nearest frame, because the division can end just below a whole number: 1.1 seconds
// must give 66 frames, not 65.
int CombatKindsFixture::FramesFor(float seconds) { return static_cast<int>(std::lround(seconds / kFrameSeconds)); }

void CombatKindsFixture::RunFor(float seconds) {
    for (int i = FramesFor(seconds); i > 0; --i) Frame();
}

void CombatKindsFixture::ExpectNear(glm::vec3 actual, glm::vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}
