#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// Which of the game's ways to run the command line chose.
enum class LaunchMode { Window, Headless, Sim, Odds, Autoplay };

// `rexrifles sim`: battles of a given army against a level's layout, without screens.
struct SimRequest {
    int level = 1;
    std::string army;  // "CELL=NAME,..." as typed; empty takes the saved army of a new game
    int battles = 1;
};

// `rexrifles autoplay`: the real game played by a simple player.
struct AutoplayRequest {
    int battles = 5;
    std::optional<std::filesystem::path> screenshots;  // one PNG per battle
};

// What the command line asked for.
struct LaunchOptions {
    LaunchMode mode = LaunchMode::Window;
    // This game's binary, run again for the win chance; empty where the system does not say.
    std::filesystem::path program;
    std::filesystem::path dataDir;
    std::filesystem::path assetsDir;
    std::string language;
    uint32_t seed = 1;
    std::optional<std::filesystem::path> script;  // "-" reads standard input
    int frames = 0;
    std::optional<std::filesystem::path> screenshot;
    SimRequest sim;
    AutoplayRequest autoplay;

    bool Headless() const { return mode != LaunchMode::Window; }
};
