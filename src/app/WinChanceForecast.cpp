#include "app/WinChanceForecast.h"

#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "board/SceneNowItemData.h"
#include "board/VellSceneManager.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "ui/GamUI.h"
#include "ui/GlobalCanvas.h"

namespace {

// The battles' frame times come from these seeds on: one board always gets the same figure.
constexpr int kFirstSeed = 1;

// The main screen while it shows with the board at rest: no battle, no press (a drag) under way.
GamUI* ShownMainScreen() {
    GlobalCanvas& canvas = GlobalCanvas::Instance();
    if (!canvas.IsOpen("GamUI")) return nullptr;
    if (platform::Engine::Current().Pointer().IsDown() || VellSceneManager::Instance().isCombat) return nullptr;
    const auto screen = canvas.UIGameObjects.find("GamUI");
    return screen == canvas.UIGameObjects.end() ? nullptr : dynamic_cast<GamUI*>(screen->second);
}

const std::string& CellName(int cell) {
    static const std::string empty;
    const auto& cells = GamTools::sceneNowItemDatas;
    if (cell >= static_cast<int>(cells.size()) || !cells[cell]->Name) return empty;
    return *cells[cell]->Name;
}

}  // namespace

WinChanceForecast::WinChanceForecast(std::filesystem::path program, std::filesystem::path assetsDir,
                                     bool waitForAnswers)
    : program_(std::move(program)), assetsDir_(std::move(assetsDir)), waitForAnswers_(waitForAnswers) {}

void WinChanceForecast::Step() {
    std::erase_if(stopping_, [](const auto& child) { return child->Poll(false); });
    GamUI* screen = ShownMainScreen();
    if (screen == nullptr) return;
    if (!known_ || !BoardUnchanged()) Begin(*screen);
    if (child_ && child_->Poll(waitForAnswers_)) TakeAnswer(*screen);
}

WinChanceForecast::Board WinChanceForecast::CurrentBoard() {
    Board board;
    board.level = GamTools::Level();
    for (int cell = 0; cell < GamTools::CellCount; ++cell) board.cells[cell] = CellName(cell);
    return board;
}

std::string WinChanceForecast::ArmyText(const Board& board) {
    std::string text;
    for (int cell = 0; cell < GamTools::CellCount; ++cell) {
        if (board.cells[cell].empty()) continue;
        if (!text.empty()) text += ',';
        text += std::to_string(cell + 1) + '=' + board.cells[cell];
    }
    return text;
}

// Compared in place: a frame at rest makes no copy of the board.
bool WinChanceForecast::BoardUnchanged() const {
    if (board_.level != GamTools::Level()) return false;
    for (int cell = 0; cell < GamTools::CellCount; ++cell) {
        if (board_.cells[cell] != CellName(cell)) return false;
    }
    return true;
}

// A board changed mid-answer drops that answer.
void WinChanceForecast::Begin(GamUI& screen) {
    board_ = CurrentBoard();
    known_ = true;
    DropAnswer();
    firstWins_.reset();
    // An empty board (every unit sold) has no battle to fight; it cannot win.
    if (ArmyText(board_).empty()) {
        screen.ShowWinChance(0);
        return;
    }
    screen.ShowWinChance(std::nullopt);
    Start(kFirstSeed, FirstBattles);
}

// Its process is killed at once and reaped by a later frame, so the answer can never show.
void WinChanceForecast::DropAnswer() {
    if (!child_) return;
    child_->Stop();
    stopping_.push_back(std::move(child_));
}

void WinChanceForecast::Start(int firstSeed, int battles) {
    try {
        child_ = std::make_unique<platform::ChildProcess>(
            program_, std::vector<std::string>{"odds", "--assets", assetsDir_.string(), "--level",
                                               std::to_string(board_.level), "--army", ArmyText(board_), "--battles",
                                               std::to_string(battles), "--seed", std::to_string(firstSeed)});
    } catch (const std::runtime_error& e) {
        platform::Log::Warning("WinChance: {}; the figure stays hidden", e.what());
    }
}

void WinChanceForecast::TakeAnswer(GamUI& screen) {
    const std::optional<std::string> output = child_->Output();
    child_.reset();
    const nlohmann::json answer = nlohmann::json::parse(output.value_or(""), nullptr, false);
    if (!answer.is_object() || !answer.value("wins", nlohmann::json()).is_number_integer()) {
        platform::Log::Warning("WinChance: the battles of level {} gave no answer; the figure stays hidden",
                               board_.level);
        return;
    }
    const int wins = answer["wins"].get<int>() + firstWins_.value_or(0);
    const bool allAlike = wins == 0 || wins == FirstBattles;
    if (!firstWins_ && !allAlike) {
        firstWins_ = wins;
        Start(kFirstSeed + FirstBattles, AllBattles - FirstBattles);
        if (child_ && child_->Poll(waitForAnswers_)) TakeAnswer(screen);
        return;
    }
    const int battles = firstWins_ ? AllBattles : FirstBattles;
    const int percent = static_cast<int>(std::lround(100.0 * wins / battles));
    screen.ShowWinChance(percent);
}
