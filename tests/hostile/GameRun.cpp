/*
 * Runs the game binary through the shell, with its output sent to a temporary file that is read
 * back and deleted.
 */
#include "hostile/GameRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace hostile {

GameRun RunGame(const std::string& arguments) {
    const std::filesystem::path output =
        std::filesystem::temp_directory_path() / ("rex-hostile-run-" + std::to_string(::getpid()) + ".txt");
    const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null " +
                                std::string(REX_BINARY) + " " + arguments + " > '" + output.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    // Only a child that exited by itself has an exit code; other endings give -1. The output is
    // complete by now, since std::system waits for the command.
    GameRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(output)};
    std::filesystem::remove(output);
    return run;
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace hostile
