#include "BattleSetup.h"

#include <unistd.h>

#include <stdexcept>
#include <string>

#include "app/GameSession.h"
#include "app/LaunchOptions.h"
#include "board/VellSceneManager.h"
#include "core/GamTools.h"
#include "platform/base/Log.h"
#include "platform/save/KeyValueStore.h"
#include "ui/GamUI.h"
#include "ui/GlobalCanvas.h"
#include "ui/TurntableUI.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMaxFramesToWait = 60 * 60;
// Time on the main screen before each battle, as a player takes: the interstitial after the
// wheel ends and the ads it used load again, so no ad work falls into the battle's frames.
constexpr int kFramesOnMainScreen = 60 * 10;

// The computer's army of the level, mirrored: four Crestbacks, eight Stalkers, three Riflemen
// (the same army the runner gives `sim`).
void SaveArmy(platform::KeyValueStore& store) {
    for (int cell = 0; cell < GamTools::CellCount; ++cell) {
        const bool soldier = cell >= 12;
        const char* name = soldier ? "Rifleman" : (cell < 4 ? "Crestback" : "Stalker");
        store.SetString(GamTools::PlayerItemDataEnumKey(cell), soldier ? "Person" : "Dinosaur");
        store.SetString(GamTools::PlayerItemDataNameKey(cell), name);
    }
}

// A save past the tutorial, at the level whose layout fills all fifteen computer cells.
void WriteSave(const fs::path& dataDir) {
    platform::KeyValueStore store(dataDir / "save.db");
    store.SetInt(GamTools::FirstTimeKey, 0);
    store.SetInt(GamTools::GuideKey, 0);
    store.SetInt(GamTools::IsOnceOpenGameKey, 0);
    store.SetInt(GamTools::NowLevelKey, BattleSetup::kLevel);
    SaveArmy(store);
}

LaunchOptions HeadlessOptions(const fs::path& dataDir) {
    LaunchOptions options;
    options.mode = LaunchMode::Headless;
    options.dataDir = dataDir;
    options.assetsDir = REX_ASSETS;
    options.seed = 7;
    return options;
}

}  // namespace

BattleSetup::BattleSetup() : dataDir_(fs::temp_directory_path() / ("rex-bench-" + std::to_string(::getpid()))) {
    fs::remove_all(dataDir_);
    WriteSave(dataDir_);
    platform::Log::SetEcho(false);
    session_ = std::make_unique<GameSession>(HeadlessOptions(dataDir_));
    // As on a phone with a network: ads fill, so the waterfalls do not retry loads all battle long.
    session_->Ads().SetFill(true);
    StepUntilOpen("GamUI");
    StartBattle();
}

BattleSetup::~BattleSetup() {
    session_.reset();
    fs::remove_all(dataDir_);
}

void BattleSetup::StepUntilOpen(const char* screen) {
    for (int frame = 0; !GlobalCanvas::Instance().IsOpen(screen); ++frame) {
        if (frame == kMaxFramesToWait)
            throw std::runtime_error(std::string("bench: the screen ") + screen + " never opened");
        Step();
    }
}

void BattleSetup::StartBattle() {
    GamUI* main = GlobalCanvas::Instance().FindUI<GamUI>("GamUI", UILayer::Middle);
    if (main == nullptr) throw std::runtime_error("bench: no main screen");
    main->OnPlayBut();
    if (!Fighting()) throw std::runtime_error("bench: the battle did not start with both sides");
}

bool BattleSetup::Fighting() const {
    const VellSceneManager& board = VellSceneManager::Instance();
    return board.isCombat && !board.ComPlayer.empty() && !board.ComAI.empty();
}

void BattleSetup::NextBattle() {
    StepUntilOpen("TurntableUI");
    GamTools::SetLevel(kLevel);
    TurntableUI* wheel = GlobalCanvas::Instance().FindUI<TurntableUI>("TurntableUI", UILayer::Middle);
    if (wheel == nullptr) throw std::runtime_error("bench: no reward wheel");
    wheel->OnCoinBut();
    StepUntilOpen("GamUI");
    for (int frame = 0; frame < kFramesOnMainScreen || session_->Ads().IsShowing(); ++frame) {
        if (frame == kMaxFramesToWait) throw std::runtime_error("bench: the interstitial never ended");
        Step();
    }
    StartBattle();
}

void BattleSetup::Step() { session_->Step(kFrameSeconds); }
