#pragma once
#include <filesystem>
#include <string>

namespace hostile {

struct GameRun {
    int exitCode = -1;
    std::string output;  // standard output and error together
};

// Runs the game binary with `arguments` (already quoted for the shell), without a window or a
// sound card, and waits for it.
GameRun RunGame(const std::string& arguments);

std::string ReadFile(const std::filesystem::path& file);

}  // namespace hostile
