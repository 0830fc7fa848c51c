#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// Looks after the save file at launch, before the game writes to it: a sound save is copied
// to its backup; a damaged one is set aside under a name that says so, never deleted, and
// the backup (or nothing, for a new game) takes its place.
class SaveGuard {
public:
    enum class Outcome {
        Kept,          // only a stray log file beside a sound save was set aside
        Restored,      // the save was damaged; the last good backup replaced it
        StartedFresh,  // the save was damaged and no sound backup was there
    };
    struct Recovery {
        Outcome outcome = Outcome::Kept;
        std::string problem;             // what was wrong, as SQLite or the check said it
        std::filesystem::path setAside;  // the damaged file's new name
    };

    // Checks `file` and acts as above; none when the save was sound or absent. The one log
    // line about a damaged save is written here.
    static std::optional<Recovery> Prepare(const std::filesystem::path& file);
    // Where the last good copy of `file` is kept.
    static std::filesystem::path BackupOf(const std::filesystem::path& file);
    // Creates `file` empty and owner-only if it is missing, and makes it owner-only if not.
    static void MakePrivateFile(const std::filesystem::path& file);
};

}  // namespace platform
