/*
 * Lets an AutoPlayer play on a headless host and turns the result into an exit code: 0 after a
 * full run, 1 with the reason logged.
 */
#include "app/Commands.h"

#include <iostream>

#include "app/AutoPlayer.h"
#include "app/HeadlessHost.h"
#include "platform/base/Log.h"

namespace {

void PrintBattle(const BattleRecord& battle) {
    // std::endl flushes, so each line appears as its battle ends.
    std::cout << (battle.tutorial ? "tutorial battle " : "battle ") << battle.number << ": level " << battle.level
              << ' ' << (battle.won ? "won" : "lost") << ", earned " << battle.earned << ", coins " << battle.coinsAfter
              << std::endl;
}

}  // namespace

int RunAutoplay(const LaunchOptions& options) {
    const auto& screenshots = options.autoplay.screenshots;
    // Creates parent folders too and accepts an existing folder.
    if (screenshots) std::filesystem::create_directories(*screenshots);
    HeadlessHost host(options);
    AutoPlayer player(host, screenshots);
    if (const std::string failure = player.Play(options.autoplay.battles, PrintBattle); !failure.empty()) {
        platform::Log::Error("autoplay: {}", failure);
        return 1;
    }
    return 0;
}
