#pragma once
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/GamTools.h"
#include "platform/services/ChildProcess.h"

class GamUI;

// The main screen's chance of winning the current level with the army on the board. Each new
// board is fought by `rexrifles odds` in a process of its own, so the shown game's scene,
// save, sounds and random draws are never touched; a frame only looks at the board and reads
// the answer's pipe without waiting. The figure is hidden from a change of the board until its
// answer comes.
class WinChanceForecast {
public:
    // A board whose first battles all end alike is that sure; any other plays the rest.
    static constexpr int FirstBattles = 50;
    static constexpr int AllBattles = 400;

    // `program` is this game's binary. `waitForAnswers` (the headless host) finishes each
    // answer within the frame that asked for it, so a script sees the same figure every run.
    WinChanceForecast(std::filesystem::path program, std::filesystem::path assetsDir, bool waitForAnswers);

    // After every frame: a board changed while the main screen shows, with no battle and no
    // press under way, starts its answer; an answer that has come is shown.
    void Step();
    // An answer is under way.
    bool Computing() const { return child_ != nullptr; }

private:
    // What the answer depends on: the level and every player cell's unit.
    struct Board {
        int level = 0;
        std::array<std::string, GamTools::CellCount> cells;
        bool operator==(const Board&) const = default;
    };

    static Board CurrentBoard();
    // "CELL=NAME,..." as the command line takes it.
    static std::string ArmyText(const Board& board);
    bool BoardUnchanged() const;
    void Begin(GamUI& screen);
    void DropAnswer();
    void Start(int firstSeed, int battles);
    void TakeAnswer(GamUI& screen);

    std::filesystem::path program_;
    std::filesystem::path assetsDir_;
    bool waitForAnswers_;
    Board board_;
    bool known_ = false;
    std::unique_ptr<platform::ChildProcess> child_;
    // Dropped answers' processes, killed and reaped by later frames without waiting.
    std::vector<std::unique_ptr<platform::ChildProcess>> stopping_;
    // Wins of the first battles while the rest are fought.
    std::optional<int> firstWins_;
};
