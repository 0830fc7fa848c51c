#pragma once

// A disk that tests can fill: an SQLite VFS that wraps the system's default one and, while
// full, refuses every write, truncation and sync with SQLITE_FULL as a full disk would. It is
// the default VFS of the whole test process from start-up, so every connection a test opens,
// the game's own included, writes through it; it passes everything through until filled.
class FailingDiskVfs {
public:
    // From now on writes fail, until Free.
    static void Fill();
    // Writes go through again.
    static void Free();
    // Writes refused since the process started.
    static int RefusedWrites();
};
