#pragma once
#include <filesystem>
#include <memory>

class GameSession;

// The shipped game in a headless session, played up to a 15-against-15 battle: fifteen player
// units (twelve walking dinosaurs, three soldiers) against the fifteen computer units of level 45.
class BattleSetup {
public:
    BattleSetup();
    ~BattleSetup();
    BattleSetup(const BattleSetup&) = delete;
    BattleSetup& operator=(const BattleSetup&) = delete;

    // Presses Play on the main screen.
    void StartBattle();
    // Both sides still have living units.
    bool Fighting() const;
    // Plays the battle out, takes the wheel's plain payout and starts the next battle at the
    // same level.
    void NextBattle();
    // One frame of 1/60 s.
    void Step();
    GameSession& Session() { return *session_; }

    static constexpr int kLevel = 45;
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

private:
    void StepUntilOpen(const char* screen);

    std::filesystem::path dataDir_;
    std::unique_ptr<GameSession> session_;
};
