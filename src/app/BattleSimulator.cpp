/*
 * Steps battles frame by frame on data of its own, which it binds into the process-wide GamTools
 * for as long as it lives. Fight takes the kept engine or makes a new one, saves the army and
 * level, sets the board up from them and steps until one side is empty or the time is out. As the
 * engine and the binding are shared by the whole process, simulators must be destroyed in the
 * reverse order of their making, or an outdated binding comes back.
 */
#include "app/BattleSimulator.h"

#include <algorithm>
#include <charconv>

#include "app/ComponentTypes.h"
#include "board/SceneNowItemData.h"
#include "board/VellSceneManager.h"
#include "core/GamTools.h"
#include "core/GameData.h"
#include "platform/base/Log.h"
#include "platform/data/JsonReader.h"
#include "platform/data/Resources.h"
#include "platform/render/Camera.h"
#include "platform/save/KeyValueStore.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "ui/GlobalCanvas.h"
#include "ui/UIBase.h"

namespace {

// Stands where DataError expects a file name, so the message points at the option.
constexpr std::string_view kArmyField = "--army";

// The earnings labels turn to face it; nothing is drawn.
void AddCamera() {
    platform::SceneObject& camera = platform::Engine::Current().Root().CreateChild("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<platform::Camera>();
}

// Every change of a player cell refreshes the main screen's buy buttons; the sim has no
// screens, so the registry holds a bare screen under that name and nothing is made.
void StandInForMainScreen() {
    UIBase& standIn = platform::Engine::Current().Root().CreateChild("GamUI").AddComponent<UIBase>();
    GlobalCanvas::Instance().UIGameObjects.emplace("GamUI", &standIn);
}

// Also true when both sides are empty; Fight counts that as decided but not won.
bool Decided(const VellSceneManager& board) { return board.ComPlayer.empty() || board.ComAI.empty(); }

// from_chars takes neither leading spaces nor a plus sign, and the test of `end` refuses a tail
// such as "3x". The result still counts from 1; ParseArmy makes it 0-based.
int ParseCell(std::string_view cell, const std::string& field) {
    int value = 0;
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    if (error != std::errc() || end != cell.data() + cell.size() || value < 1 || value > GamTools::CellCount) {
        throw platform::DataError(kArmyField, field, "the cell must be a number from 1 to 15");
    }
    return value;
}

}  // namespace

BattleSimulator::BattleSimulator(const std::filesystem::path& assetsDir, uint32_t seed) : seed_(seed) {
    platform::Resources::SetRoot(assetsDir);
    RegisterComponentTypes();
    catalogue_ =
        GameData::LoadPDItemData(GameData::PDItemDataPath, platform::Resources::RequiredText(GameData::PDItemDataPath));
    layouts_ = GameData::LoadLevelSceneData(GameData::LevelSceneDataPath,
                                            platform::Resources::RequiredText(GameData::LevelSceneDataPath));
    economy_ =
        GameData::LoadSceneData(GameData::SceneDataPath, platform::Resources::RequiredText(GameData::SceneDataPath));
    GameData::ValidateGameData(catalogue_, layouts_, economy_);
    store_ = std::make_unique<platform::KeyValueStore>(":memory:");
    // Must be taken before the Bind calls below replace what it records.
    borrowed_ = GamTools::CurrentBinding();
    GamTools::BindStore(store_.get());
    GamTools::BindData(&catalogue_, &layouts_, &economy_);
    GamTools::BuildNameIndex();
}

// The engine goes first, while the data its objects may use is still bound. Restore then runs
// before the members are destroyed, so GamTools is not left pointing at a freed store or
// catalogue.
BattleSimulator::~BattleSimulator() {
    platform::Engine::Shutdown();
    GamTools::sceneNowItemDatas.clear();
    GamTools::sceneAIItemDatas.clear();
    GamTools::Restore(std::move(borrowed_));
}

BattleOutcome BattleSimulator::Fight(const Army& army, int level) {
    const bool kept = BoardKept();
    platform::Engine& engine = kept ? platform::Engine::Current() : NewWorld();
    // The same seed each time, so with fixed steps a battle does not depend on the ones fought
    // before it.
    if (kept) engine.Restart(seed_);
    // Army and level have to be in place before Rearm or Init sets the board up.
    SaveArmy(army);
    GamTools::SetLevel(level);
    VellSceneManager& board = VellSceneManager::Instance();
    if (kept) {
        board.Rearm();
    } else {
        board.Init();
    }
    board.Show();
    BattleOutcome outcome;
    // Tested before the first step, so a side that starts without units ends the battle at 0
    // frames.
    while (!Decided(board) && outcome.seconds < MaxBattleSeconds) {
        if (frameTimes_) {
            const float step = frameTimes_();
            engine.Step(step);
            // Steps of varying length can only be summed up.
            outcome.seconds += step;
            ++outcome.frames;
            continue;
        }
        engine.Step(FrameSeconds);
        ++outcome.frames;
        // Derived from the frame count and not summed, so rounding errors do not pile up: 90
        // frames give 1.5 s, and the limit of 300 s is reached at frame 18000.
        outcome.seconds = static_cast<float>(outcome.frames) * FrameSeconds;
    }
    // The log keeps every line in memory; a long balance run would pile up blocked units' lines.
    platform::Log::Clear();
    outcome.decided = Decided(board);
    // A timeout leaves units on both sides and so is no win; neither is a battle in which both
    // sides fall.
    outcome.won = board.ComAI.empty() && !board.ComPlayer.empty();
    outcome.earned = board.coinEARN;
    return outcome;
}

// Compares serials and not addresses, since a new engine could be placed where the old one was.
bool BattleSimulator::BoardKept() const {
    const platform::Engine* engine = platform::Engine::CurrentOrNull();
    return engine != nullptr && engine->Serial() == boardEngine_;
}

// Reset comes first because the two helpers add their objects to the current engine. The serial is
// noted before the board exists, so Init must follow, as it does in Fight.
platform::Engine& BattleSimulator::NewWorld() {
    platform::Engine& engine = platform::Engine::Reset(seed_);
    engine.SetDrawn(false);
    AddCamera();
    StandInForMainScreen();
    boardEngine_ = engine.Serial();
    return engine;
}

// Writes empty cells too: the store is kept between battles, and a skipped cell would keep its
// unit from the last army.
void BattleSimulator::SaveArmy(const Army& army) {
    store_->SetInt(GamTools::FirstTimeKey, 0);
    for (int cell = 0; cell < GamTools::CellCount; ++cell) {
        const auto unit = army.find(cell);
        if (unit == army.end()) {
            GamTools::SetPlayerItemData(cell, ItemEnum::Null, std::nullopt);
        } else {
            GamTools::SetPlayerItemData(cell, GamTools::GetObjEnum(unit->second), unit->second);
        }
    }
}

// Cuts at commas; the end of the text closes the last entry. In "1=A,5=B" the first comma is at 3,
// so the second entry starts at 4, ends at 7 and moves `start` to 8, past the size. `<=` lets a
// trailing comma yield an empty entry, which is then refused for lacking "=".
Army BattleSimulator::ParseArmy(std::string_view text) const {
    if (text.empty()) return NewGameArmy();
    Army army;
    int entry = 0;
    for (size_t start = 0; start <= text.size(); ++entry) {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view item = text.substr(start, comma - start);
        start = comma + 1;
        const std::string field = "entry " + std::to_string(entry + 1) + " \"" + std::string(item) + "\"";
        const size_t equals = item.find('=');
        if (equals == std::string_view::npos) throw platform::DataError(kArmyField, field, "expected CELL=NAME");
        const int cell = ParseCell(item.substr(0, equals), field);
        const std::string name(item.substr(equals + 1));
        if (!GamTools::keyValueData.contains(name))
            throw platform::DataError(kArmyField, field, "no unit of the catalogue bears this name");
        // emplace does not overwrite, so a second unit for a cell is reported instead of replacing
        // the first. "3=..." lands in cell 2.
        if (!army.emplace(cell - 1, name).second)
            throw platform::DataError(kArmyField, field, "this cell is already taken");
    }
    return army;
}

// GamTools is bound to layouts_ itself, so the next Fight sees the change. Level 1 is index 0;
// level 0 wraps to a huge index, and at() throws for it as for a level past the end.
void BattleSimulator::SetLayout(int level, std::vector<Leveldata> layout) {
    layouts_.LevelSceneDataInfo.at(static_cast<size_t>(level - 1)) = std::move(layout);
}

// Needs at least one dinosaur in the catalogue, as front() on an empty list is undefined.
Army BattleSimulator::NewGameArmy() const { return {{GamTools::FirstDinosaurCell, catalogue_.Dinosaur.front().Name}}; }
