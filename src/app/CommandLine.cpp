/*
 * Turns the arguments into LaunchOptions with CLI11 and returns -1 when they are complete, else an
 * exit code: 0 after a request such as help, 2 for wrong input. Numbers and names are written
 * straight into the options during parsing. Paths and the headless flag go through local variables
 * first, so that defaults and the rules between options can be applied afterwards. The command
 * given decides the launch mode.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <iostream>
#include <limits>

namespace {

// More battles than anyone waits for; a typing slip should not run for days.
constexpr int kMaxBattles = 100000;

// Empty when the system does not say.
std::filesystem::path ThisBinary() {
    std::error_code ec;
    // On Linux this link leads to the running executable; the overload with an error code reports
    // failure without throwing.
    const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : binary;
}

// A binary at /opt/game/rexrifles gives /opt/game/assets; without a known binary the folder is
// looked for in the working directory.
std::filesystem::path AssetsNextToBinary() {
    const std::filesystem::path binary = ThisBinary();
    return binary.empty() ? std::filesystem::path("assets") : binary.parent_path() / "assets";
}

}  // namespace

// A relative or empty XDG_DATA_HOME is passed over, as the first character must be a slash.
// Without HOME as well, the folder lies under the working directory.
std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
        return std::filesystem::path(xdg) / "rexrifles";
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr ? home : ".") / ".local" / "share" / "rexrifles";
}

int ParseCommandLine(int argc, char** argv, LaunchOptions& options) {
    CLI::App app{"Rex & Rifles: buy soldiers and dinosaurs, merge them, send them to battle."};
    // CLI11 keeps references to these strings and fills them in parse, so they must live until
    // then.
    std::string dataDir;
    std::string assetsDir;
    std::string script;
    std::string screenshot;
    app.add_option("--data-dir", dataDir, "folder of the save and the analytics log");
    // The check runs only on a folder that is given; the default one is not tested here.
    app.add_option("--assets", assetsDir, "folder of the game's assets")->check(CLI::ExistingDirectory);
    app.add_option("--lang", options.language, "system language name (English, ChineseSimplified, ...)");
    app.add_option("--seed", options.seed, "seed of the game's random generator");
    bool headless = false;
    app.add_flag("--headless", headless, "run without a window, at a fixed step of 1/60 s");
    app.add_option("--script", script, "headless: script of pointer events and commands (- for stdin)");
    app.add_option("--frames", options.frames, "headless: frames to run before the script")
        ->check(CLI::Range(0, std::numeric_limits<int>::max()));
    app.add_option("--screenshot", screenshot, "headless: PNG of the last frame");
    // Common options may stand before or after the command name.
    app.fallthrough();
    // Subcommands take the fallthrough setting over from the app when they are added, so it has to
    // be set before this.
    CLI::App* sim = app.add_subcommand("sim", "play battles without screens and print one JSON object");
    // Checked against the number of levels once they are read.
    sim->add_option("--level", options.sim.level, "level whose computer army is fought")->required();
    sim->add_option("--army", options.sim.army, "the player's army: CELL=NAME,... with cells 1 to 15");
    sim->add_option("--battles", options.sim.battles, "battles to play")->check(CLI::Range(1, kMaxBattles));
    CLI::App* odds = app.add_subcommand("odds", "battles at a window's frame times, a seed each: the wins as JSON");
    // Shares its fields with `sim`; the two cannot collide, since at most one command is accepted.
    odds->add_option("--level", options.sim.level, "level whose computer army is fought")->required();
    odds->add_option("--army", options.sim.army, "the player's army: CELL=NAME,... with cells 1 to 15");
    odds->add_option("--battles", options.sim.battles, "battles to play")->check(CLI::Range(1, kMaxBattles));
    CLI::App* autoplay = app.add_subcommand("autoplay", "play the game as a simple player would, a line per battle");
    autoplay->add_option("--battles", options.autoplay.battles, "battles to play")->check(CLI::Range(1, kMaxBattles));
    std::string screenshots;
    autoplay->add_option("--screenshots", screenshots, "folder for one PNG per battle");
    // No command at all is valid too and starts the game itself, in a window or headless.
    app.require_subcommand(0, 1);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // exit prints the help or the error message and returns 0 for help; the library's various
        // error codes are all turned into 2.
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    // Can only be judged after parsing, as the options may come in any order. `--frames 0` passes
    // without --headless, since only a value above 0 is tested.
    if (!headless && (!script.empty() || !screenshot.empty() || options.frames > 0)) {
        std::cerr << "--script, --frames and --screenshot need --headless\n";
        return 2;
    }
    if (headless) options.mode = LaunchMode::Headless;
    // Comes after the headless line so that a command wins: `--headless sim` runs as Sim.
    if (sim->parsed()) options.mode = LaunchMode::Sim;
    if (odds->parsed()) options.mode = LaunchMode::Odds;
    if (autoplay->parsed()) options.mode = LaunchMode::Autoplay;
    if (!screenshots.empty()) options.autoplay.screenshots = screenshots;
    // An empty string counts as not given, so `--data-dir ""` also leads to the default folder.
    options.dataDir = dataDir.empty() ? DefaultDataDir() : std::filesystem::path(dataDir);
    options.program = ThisBinary();
    options.assetsDir = assetsDir.empty() ? AssetsNextToBinary() : std::filesystem::path(assetsDir);
    if (!script.empty()) options.script = script;
    if (!screenshot.empty()) options.screenshot = screenshot;
    return -1;
}
