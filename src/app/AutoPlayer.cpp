/*
 * Plays a headless game by looking at what is open and answering with one gesture or one frame of
 * waiting. Each turn of Play's loop first checks for a standstill, then lets WatchBattle follow
 * the battle state, then lets Act decide. A battle's record lives in current_ across many turns:
 * WatchBattle starts it and CloseWheel completes it and hands it to the listener. Time is counted
 * in engine frames, so the limits do not depend on the speed of the machine.
 */
#include "app/AutoPlayer.h"

#include <algorithm>
#include <cstdio>

#include "app/GameProbe.h"
#include "app/HeadlessHost.h"
#include "board/VellSceneManager.h"
#include "core/GamTools.h"
#include "platform/scene/Engine.h"

namespace {

// The headless host steps exactly this much per frame.
constexpr double kFrameSeconds = 1.0 / 60.0;
// Longer than any battle, the boot screen or the wheel's wait: nothing moved, so nothing will.
constexpr double kStuckSeconds = 120.0;
// The battle picture is taken this long after Play, when both armies are at it.
constexpr double kScreenshotDelay = 2.0;

std::string JoinedOpenScreens() {
    std::string open;
    for (const std::string& screen : GameProbe::OpenScreens()) open += (open.empty() ? "" : ", ") + screen;
    return open.empty() ? "none" : open;
}

// Two empty cells both read "Null" and so count as equal; MergeOnePair rules them out through
// CanUpgrade first.
bool Equal(int a, int b) { return GameProbe::PlayerCell(a) == GameProbe::PlayerCell(b); }

// The unit's name is what follows the first colon. Without a colon, find gives npos, npos + 1
// wraps to 0 and the whole text is taken as the name.
bool CanUpgrade(int cell) {
    const std::string described = GameProbe::PlayerCell(cell);
    if (described == "Null") return false;
    return GamTools::GetUpGradeObjName(described.substr(described.find(':') + 1)).has_value();
}

// Numbers are padded to two digits: battle 3 gives "battle-03.png", battle 100 "battle-100.png".
// The longest possible name still fits the 32 characters.
std::filesystem::path ShotName(const BattleRecord& battle) {
    char name[32];
    std::snprintf(name, sizeof name, "%s-%02d.png", battle.tutorial ? "tutorial" : "battle", battle.number);
    return name;
}

}  // namespace

AutoPlayer::AutoPlayer(HeadlessHost& host, std::optional<std::filesystem::path> screenshots)
    : host_(host), pointer_(host), screenshots_(std::move(screenshots)) {}

// The tutorial flag keeps the loop going even when enough battles are finished, so `battles` = 0
// still plays the tutorial through; a missing flag counts as 1. The listener is kept by pointer
// and has to live until this call returns.
std::string AutoPlayer::Play(int battles, const BattleListener& onBattle) {
    onBattle_ = &onBattle;
    while (failure_.empty() && (finished_ < battles || GamTools::Store().GetInt(GamTools::GuideKey, 1) == 1)) {
        if (const std::string stuck = Stuck(); !stuck.empty()) return stuck;
        WatchBattle();
        Act();
    }
    return failure_;
}

// The order of the tests is their priority: an ad that takes the pointer is waited out, pop-ups
// are closed before the board is touched, and the tutorial goes before the main screen. Board
// gestures need the state "board", so a running battle just gets frames.
void AutoPlayer::Act() {
    if (host_.Session().Ads().TakesPointer()) {
        host_.Advance(1);
    } else if (GameProbe::IsOpen("UnlockUI/CloseBut")) {
        pointer_.Click("UnlockUI/CloseBut");
    } else if (GameProbe::IsOpen("TurntableUI/CloseBut")) {
        CloseWheel();
    } else if (GameProbe::BattleState() == "board" && GameProbe::IsOpen("GuideUI")) {
        FollowTutorialHint();
    } else if (GameProbe::BattleState() == "board" && GameProbe::IsOpen("GamUI")) {
        PlayMainScreen();
    } else {
        host_.Advance(1);
    }
}

void AutoPlayer::FollowTutorialHint() {
    constexpr const char* kButtons[] = {"GuideUI/PlayBut", "GuideUI/ShopButs/shopPersonBut",
                                        "GuideUI/ShopButs/shopDinosaurBut"};
    for (const char* button : kButtons) {
        if (GameProbe::IsOpen(button)) {
            pointer_.Click(button);
            return;
        }
    }
    // Hint "2" teaches moving a unit onto cell 2, hint "4" merging; the locks leave one way each.
    if (GameProbe::IsOpen("GuideUI/Hints/2")) {
        MoveAUnitTo(2);
    } else if (!GameProbe::IsOpen("GuideUI/Hints/4") || !MergeOnePair()) {
        // Reached with neither hint open, or with hint 4 open and no pair to merge. The short
        // circuit keeps MergeOnePair from dragging anything while hint 4 is closed.
        host_.Advance(1);
    }
}

// One gesture a turn: after a purchase the next turn looks for pairs again, so Play is pressed
// only when nothing can be merged or bought.
void AutoPlayer::PlayMainScreen() {
    if (MergeOnePair() || BuyOne()) return;
    pointer_.Click("GamUI/PlayBut");
}

// The payout is the coin difference across the click, so the coins must be read before it: 250
// before and 400 after give `earned` 150.
void AutoPlayer::CloseWheel() {
    current_.won = VellSceneManager::Instance().isWin;
    const int before = GamTools::Coin();
    pointer_.Click("TurntableUI/CloseBut");
    current_.coinsAfter = GamTools::Coin();
    current_.earned = current_.coinsAfter - before;
    // Tutorial battles are reported to the listener too but do not count towards the battles asked
    // for.
    if (!current_.tutorial) ++finished_;
    (*onBattle_)(current_);
}

// Only the dragged unit has to be movable. The inner loop therefore starts at 0 and not after
// `from`: with equal units in cells 0 and 3 and cell 0 locked, 3 is still dragged onto 0. One pair
// is merged per call.
bool AutoPlayer::MergeOnePair() {
    for (int from = 0; from < GamTools::CellCount; ++from) {
        if (!GameProbe::UnitMovable(from) || !CanUpgrade(from)) continue;
        for (int onto = 0; onto < GamTools::CellCount; ++onto) {
            if (onto != from && Equal(from, onto)) {
                pointer_.Drag(from, onto);
                return true;
            }
        }
    }
    return false;
}

void AutoPlayer::MoveAUnitTo(int cell) {
    for (int from = 0; from < GamTools::CellCount; ++from) {
        if (from != cell && GameProbe::UnitMovable(from)) {
            pointer_.Drag(from, cell);
            return;
        }
    }
    // No unit can be moved yet; a frame has to pass, or the game would stand still.
    host_.Advance(1);
}

bool AutoPlayer::BuyOne() {
    if (!VellSceneManager::Instance().IsShop()) return false;
    const int soldier = GamTools::ShopPersonCoin();
    const int dinosaur = GamTools::ShopDinosaurCoin();
    const int coins = GamTools::Coin();
    // At equal prices the soldier counts as the cheaper one.
    const char* cheaper = soldier <= dinosaur ? "GamUI/ShopButs/shopPersonBut" : "GamUI/ShopButs/shopDinosaurBut";
    const char* dearer = soldier <= dinosaur ? "GamUI/ShopButs/shopDinosaurBut" : "GamUI/ShopButs/shopPersonBut";
    if (coins >= std::min(soldier, dinosaur)) {
        pointer_.Click(cheaper);
    } else if (coins >= std::max(soldier, dinosaur)) {
        pointer_.Click(dearer);
    } else {
        return false;
    }
    return true;
}

// A battle begins at the change from "board" to any other state; inBattle_ keeps later turns of
// the same battle from starting a new record.
void AutoPlayer::WatchBattle() {
    const bool fighting = GameProbe::BattleState() != "board";
    if (fighting && !inBattle_) {
        current_ = BattleRecord{};
        // Read at the start and kept, so CloseWheel judges the battle by how it began even if the
        // flag has changed since.
        current_.tutorial = GamTools::Store().GetInt(GamTools::GuideKey, 1) == 1;
        current_.number = current_.tutorial ? ++tutorialBattles_ : ++startedBattles_;
        current_.level = GamTools::Level();
        if (screenshots_) screenshotDue_ = GameSeconds() + kScreenshotDelay;
    }
    inBattle_ = fighting;
    // Tested outside the fight as well: a battle over in 1.5 s still gets its picture at 2 s, of
    // whatever is shown by then.
    if (screenshotDue_ && GameSeconds() >= *screenshotDue_) {
        screenshotDue_.reset();
        const std::filesystem::path file = *screenshots_ / ShotName(current_);
        if (!host_.Screenshot(file)) failure_ = "could not write the screenshot " + file.string();
    }
}

// A change in the text of open screens and battle state restarts the count. A scene unchanged
// since second 10 is reported once the clock is past 130. The first call finds scene_ empty and so
// only starts the count.
std::string AutoPlayer::Stuck() {
    const std::string scene = JoinedOpenScreens() + "; battle: " + GameProbe::BattleState();
    if (scene != scene_) {
        scene_ = scene;
        sceneSince_ = GameSeconds();
        return "";
    }
    if (GameSeconds() - sceneSince_ <= kStuckSeconds) return "";
    return "nothing changed for " + std::to_string(static_cast<int>(kStuckSeconds)) + " s of game time; open: " + scene;
}

// Holds only while the host steps by kFrameSeconds: 120 frames are 2 s, the screenshot delay.
double AutoPlayer::GameSeconds() const {
    return static_cast<double>(platform::Engine::Current().Clock().FrameCount()) * kFrameSeconds;
}
