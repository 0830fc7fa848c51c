#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// Looks after the save file at launch, before the game writes to it: a sound save that holds
// a game is copied to its backup; a damaged one is set aside under a name that says so, never
// deleted, and the backup (or nothing, for a new game) takes its place. An empty or missing
// save beside a backup that holds a game gets the backup. Anything that is not damage (a full
// disk, permissions, a lock held elsewhere, another program's database) touches nothing and
// throws StoreError.
class SaveGuard {
public:
    enum class Outcome {
        Kept,             // only a stray log file beside a sound save was set aside
        Restored,         // the save was damaged; the last good backup replaced it
        StartedFresh,     // the save was damaged and no sound backup was there
        LostRecentPlay,   // the log of the last changes was damaged; a copy was set aside
        RestoredMissing,  // the save was missing; the last good backup took its place
    };
    struct Recovery {
        Outcome outcome = Outcome::Kept;
        std::string problem;             // what was wrong, as SQLite or the check said it
        std::filesystem::path setAside;  // the damaged file's new name; empty when nothing was
    };

    // Checks `file` and acts as above; none when the save was sound or absent. A save of a
    // layout newer than `newestLayout` is refused, and its backup left as it was. The one log
    // line about a damaged save is written here.
    static std::optional<Recovery> Prepare(const std::filesystem::path& file, int newestLayout);
    // Where the last good copy of `file` is kept.
    static std::filesystem::path BackupOf(const std::filesystem::path& file);
    // Creates `file` empty and owner-only if it is missing, and makes it owner-only if not;
    // throws StoreError naming it.
    static void MakePrivateFile(const std::filesystem::path& file);
};

}  // namespace platform
