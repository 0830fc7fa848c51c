#pragma once
#include <filesystem>
#include <string>

namespace platform {

// Reads a save's write-ahead log (the `-wal` file) the way SQLite replays it, without
// opening the save, to tell a log cut short by a killed process from a damaged one.
class WriteAheadLog {
public:
    enum class State {
        Replayable,  // every committed frame replays (a kill's unfinished tail included)
        Unreadable,  // the header is not a log header: SQLite would write over the whole log
        Damaged,     // committed frames follow one that fails, or the file ends inside a page
    };
    struct Verdict {
        State state = State::Replayable;
        std::string problem;  // what was found, for the log line; empty when replayable
    };

    // Judges the log at `wal`; a missing or empty file is replayable.
    static Verdict Inspect(const std::filesystem::path& wal);
};

}  // namespace platform
