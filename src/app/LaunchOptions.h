#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// What the command line asked for.
struct LaunchOptions {
    std::filesystem::path dataDir;
    std::filesystem::path assetsDir;
    std::string language;
    uint32_t seed = 1;
    bool headless = false;
    std::optional<std::filesystem::path> script;  // "-" reads standard input
    int frames = 0;
    std::optional<std::filesystem::path> screenshot;
};
