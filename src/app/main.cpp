#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdlib>
#include <iostream>

#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/HeadlessHost.h"
#include "app/Script.h"
#include "app/WindowHost.h"
#ifdef __EMSCRIPTEN__
#include "app/WebHost.h"
#endif
#include "platform/base/Log.h"
#include "platform/data/JsonReader.h"

namespace {

int Run(const LaunchOptions& options) {
    switch (options.mode) {
        case LaunchMode::Headless: return RunHeadless(options);
        case LaunchMode::Sim: return RunSim(options);
        case LaunchMode::Odds: return RunOdds(options);
        case LaunchMode::Autoplay: return RunAutoplay(options);
        case LaunchMode::Window: break;
    }
#ifdef __EMSCRIPTEN__
    return RunWeb(options);
#else
    return RunWindow(options);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    // A write past the file-size limit then fails like one on a full disk, instead of killing
    // the game before it can say so.
    std::signal(SIGXFSZ, SIG_IGN);
    LaunchOptions options;
    if (const int parsed = ParseCommandLine(argc, argv, options); parsed >= 0) return parsed;
    try {
        return Run(options);
    } catch (const ScriptError& e) {
        platform::Log::Error("{}", e.what());
        return 2;
    } catch (const platform::DataError& e) {
        platform::Log::Error("{}", e.what());
        return 2;
    } catch (const std::exception& e) {
        // A save that cannot be opened, a renderer that cannot be made: said, never a crash.
        platform::Log::Error("{}", e.what());
        return 1;
    }
}
