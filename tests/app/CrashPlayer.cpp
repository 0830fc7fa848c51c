#include "app/CrashPlayer.h"

#include "app/GameProbe.h"
#include "app/HeadlessHost.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "core/GamTools.h"
#include "platform/Log.h"

namespace {

constexpr int kStartCoins = 5000;

constexpr const char* kBattle =
    "click GamUI/PlayBut\n"
    "until battle-over 120\n"
    "until open TurntableUI 5\n"
    "wait 2.1\n"
    "click TurntableUI/CloseBut\n"
    "until open GamUI 5\n";

}  // namespace

CrashPlayer::CrashPlayer(HeadlessHost& host, std::ostream& out, uint32_t seed)
    : host_(host), out_(out), random_(seed) {}

bool CrashPlayer::Start() {
    platform::KeyValueStore& store = host_.Session().Store();
    if (store.GetInt(GamTools::GuideKey, 1) != 0) store.SetInt(GamTools::GuideKey, 0);
    if (!store.HasKey(GamTools::CoinKey)) store.SetInt(GamTools::CoinKey, kStartCoins);
    if (!Run("until open GamUI 10\n")) return false;
    // A payout the last child's wheel still owed is announced; the player reads and closes it.
    while (GameProbe::IsOpen("SaveNoticeUI")) {
        if (!Run("click SaveNoticeUI/BG/CloseBut\n")) return false;
    }
    return Run("state\n");
}

bool CrashPlayer::Act() {
    const int roll = std::uniform_int_distribution<int>(0, 19)(random_);
    const bool hasUnits = !OccupiedCells().empty();
    std::string action;
    if (roll < 6) {
        action = "buy\nclick GamUI/ShopButs/shopPersonBut\n";
    } else if (roll < 12) {
        action = "buy\nclick GamUI/ShopButs/shopDinosaurBut\n";
    } else if (roll < 19 && hasUnits) {
        action = RandomDrag();
    } else if (hasUnits) {
        action = std::string("battle\n") + kBattle;
    } else {
        return true;
    }
    const size_t verbEnd = action.find('\n');
    out_ << "do " << action.substr(0, verbEnd) << std::endl;
    // A merge to a new unit announces it over the board; the player closes the notice.
    if (!Run(action.substr(verbEnd + 1))) return false;
    if (GameProbe::IsOpen("UnlockUI") && !Run("click UnlockUI/CloseBut\n")) return false;
    return Run("state\n");
}

bool CrashPlayer::Run(const std::string& commands) {
    platform::Log::Clear();
    const Script script = Script::Parse("crash-player", commands);
    if (ScriptRunner(host_, out_).Run(script) == 0) return true;
    for (const platform::LogLine& line : platform::Log::Lines()) out_ << "failed " << line.text << std::endl;
    return false;
}

// "drag FROM TO" with its two cells after the verb, so the checker knows which may change.
std::string CrashPlayer::RandomDrag() {
    const std::vector<int> occupied = OccupiedCells();
    const int from = occupied[std::uniform_int_distribution<size_t>(0, occupied.size() - 1)(random_)];
    int to = std::uniform_int_distribution<int>(0, GamTools::CellCount - 2)(random_);
    if (to >= from) ++to;
    const std::string cells = std::to_string(from) + " " + std::to_string(to);
    return "drag " + cells + "\ndrag " + cells + "\n";
}

std::vector<int> CrashPlayer::OccupiedCells() const {
    std::vector<int> occupied;
    for (int i = 0; i < GamTools::CellCount; ++i) {
        if (GameProbe::PlayerCell(i) != "Null") occupied.push_back(i);
    }
    return occupied;
}
