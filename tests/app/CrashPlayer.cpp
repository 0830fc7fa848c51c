#include "app/CrashPlayer.h"

#include <nlohmann/json.hpp>

#include "app/GameProbe.h"
#include "app/HeadlessHost.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "app/StateReport.h"
#include "core/GamTools.h"
#include "platform/base/Log.h"
#include "ui/GlobalCanvas.h"
#include "ui/SellUI.h"
#include "ui/TurntableUI.h"

namespace {

constexpr int kStartCoins = 5000;
// Longer than any ad, notice or announcement takes to go.
constexpr int kMostSettleFrames = 60 * 30;

int Roll(std::mt19937& random, int sides) { return std::uniform_int_distribution<int>(0, sides - 1)(random); }

}  // namespace

CrashPlayer::CrashPlayer(HeadlessHost& host, std::ostream& out, uint32_t seed)
    : host_(host), out_(out), random_(seed) {}

bool CrashPlayer::Start() {
    platform::KeyValueStore& store = host_.Session().Store();
    if (store.GetInt(GamTools::GuideKey, 1) != 0) store.SetInt(GamTools::GuideKey, 0);
    if (!store.HasKey(GamTools::CoinKey)) store.SetInt(GamTools::CoinKey, kStartCoins);
    // Kills while an ad plays on the wheel are the ones players meet most.
    host_.Session().Ads().SetFill(true);
    if (!Run("until open GamUI 10\n") || !Settle()) return false;
    ReportState();
    return true;
}

bool CrashPlayer::Act() {
    bool done = true;
    if (GameProbe::IsOpen("TurntableUI")) {
        done = Roll(random_, 2) == 0 ? CloseWheel() : WatchWheelAd();
    } else {
        const int roll = Roll(random_, 20);
        const bool hasUnits = !OccupiedCells().empty();
        if (roll < 12) {
            done = Buy();
        } else if (roll < 18 && hasUnits) {
            const std::string drag = RandomDrag();
            out_ << "do " << drag << std::endl;
            done = Run(drag + "\n");
        } else if (roll < 19 && hasUnits) {
            done = Sell();
        } else if (hasUnits) {
            done = Battle();
        } else {
            return true;
        }
    }
    if (!done || !Settle()) return false;
    ReportState();
    return true;
}

bool CrashPlayer::Buy() {
    const bool person = Roll(random_, 2) == 0;
    out_ << "do buy " << (person ? "Person" : "Dinosaur") << std::endl;
    return Run(person ? "click GamUI/ShopButs/shopPersonBut\n" : "click GamUI/ShopButs/shopDinosaurBut\n");
}

// "sell CELL REFUND": the press that holds the unit saves nothing, so the action is written
// once the zone shows what the drop will pay.
bool CrashPlayer::Sell() {
    const std::vector<int> occupied = OccupiedCells();
    const int cell = occupied[std::uniform_int_distribution<size_t>(0, occupied.size() - 1)(random_)];
    const auto unit = GameProbe::UnitPoint(cell);
    if (!unit) {
        out_ << "failed no unit to press on cell " << cell << std::endl;
        return false;
    }
    if (!Run("press " + std::to_string(unit->x) + " " + std::to_string(unit->y) + "\n")) return false;
    std::string why;
    const auto zone = GameProbe::WidgetCentre("SellUI/Zone", why);
    if (!zone) {
        out_ << "failed no sell zone: " << why << std::endl;
        return false;
    }
    const SellUI& sellZone = *GlobalCanvas::Instance().FindUI<SellUI>("SellUI", UILayer::MiddleTop);
    out_ << "do sell " << cell << " " << sellZone.Refund() << std::endl;
    const std::string at = std::to_string(zone->x) + " " + std::to_string(zone->y);
    if (!Run("move " + at + "\nrelease " + at + "\n")) return false;
    if (GameProbe::PlayerCell(cell) == "Null") return true;
    out_ << "failed the drop on the sell zone left cell " << cell << " " << GameProbe::PlayerCell(cell) << std::endl;
    return false;
}

// Ends on the open wheel: the level raise and what the wheel owes are saved by then.
bool CrashPlayer::Battle() {
    out_ << "do battle" << std::endl;
    return Run("click GamUI/PlayBut\nuntil battle-over 120\nuntil open TurntableUI 5\n");
}

bool CrashPlayer::CloseWheel() {
    out_ << "do close-wheel" << std::endl;
    Pays(1);
    return Run("wait 2.1\nclick TurntableUI/CloseBut\nuntil open GamUI 5\n");
}

// The coin button stops the arrow on its sector; an ad that does not come leaves the close button.
bool CrashPlayer::WatchWheelAd() {
    out_ << "do wheel-ad" << std::endl;
    if (!Run("click TurntableUI/CoinBut\n")) return false;
    Pays(GlobalCanvas::Instance().FindUI<TurntableUI>("TurntableUI", UILayer::Middle)->coinBase);
    if (!Run("wait 6\n")) return false;
    if (!GameProbe::IsOpen("TurntableUI")) return true;
    Pays(1);
    return Run("click TurntableUI/CloseBut\nuntil open GamUI 5\n");
}

void CrashPlayer::Pays(int32_t multiplier) {
    const int32_t base = GlobalCanvas::Instance().FindUI<TurntableUI>("TurntableUI", UILayer::Middle)->earningsCoin;
    out_ << "pays " << GamTools::CoinSum(int64_t{multiplier} * base) << std::endl;
}

bool CrashPlayer::Settle() {
    for (int frame = 0; frame < kMostSettleFrames; ++frame) {
        if (host_.Session().Ads().IsShowing()) {
            host_.Advance(1);
        } else if (GameProbe::IsOpen("SaveNoticeUI")) {
            if (!Run("click SaveNoticeUI/BG/CloseBut\n")) return false;
        } else if (GameProbe::IsOpen("UnlockUI")) {
            // A merge to a new unit announces it over the board.
            if (!Run("click UnlockUI/CloseBut\n")) return false;
        } else {
            return true;
        }
    }
    out_ << "failed an ad or a notice stayed for " << kMostSettleFrames << " frames" << std::endl;
    return false;
}

void CrashPlayer::ReportState() {
    const platform::KeyValueStore& store = host_.Session().Store();
    nlohmann::json state = nlohmann::json::parse(StateReport());
    // The level as stored: a read past the last level is held at the last one.
    state["storedLevel"] = store.GetInt(GamTools::NowLevelKey, 1);
    state["owed"] = GamTools::TurntableOwedCoin();
    state["personIndex"] = store.GetInt(GamTools::ShopPersonIndexKey, 0);
    state["dinosaurIndex"] = store.GetInt(GamTools::ShopDinosaurIndexKey, 0);
    state["personPrice"] = GamTools::ShopPersonCoin();
    state["dinosaurPrice"] = GamTools::ShopDinosaurCoin();
    if (GameProbe::IsOpen("TurntableUI")) {
        state["wheelPayout"] =
            GlobalCanvas::Instance().FindUI<TurntableUI>("TurntableUI", UILayer::Middle)->earningsCoin;
    }
    out_ << state.dump() << std::endl;
}

bool CrashPlayer::Run(const std::string& commands) {
    platform::Log::Clear();
    const Script script = Script::Parse("crash-player", commands);
    if (ScriptRunner(host_, out_).Run(script) == 0) return true;
    for (const platform::LogLine& line : platform::Log::Lines()) out_ << "failed " << line.text << std::endl;
    return false;
}

// "drag FROM TO", whose two cells the checker reads after the verb to know which may change.
std::string CrashPlayer::RandomDrag() {
    const std::vector<int> occupied = OccupiedCells();
    const int from = occupied[std::uniform_int_distribution<size_t>(0, occupied.size() - 1)(random_)];
    int to = Roll(random_, GamTools::CellCount - 1);
    if (to >= from) ++to;
    return "drag " + std::to_string(from) + " " + std::to_string(to);
}

std::vector<int> CrashPlayer::OccupiedCells() const {
    std::vector<int> occupied;
    for (int i = 0; i < GamTools::CellCount; ++i) {
        if (GameProbe::PlayerCell(i) != "Null") occupied.push_back(i);
    }
    return occupied;
}
