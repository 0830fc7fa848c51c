#pragma once

namespace platform {

// The save's folder in the browser lives in memory, over IndexedDB: the page's start-up script
// mounts it and reads it back before the game starts. A commit is kept by the browser only
// once its folder has been copied to IndexedDB.
class BrowserStorage {
public:
    // Copies the folder's changes to IndexedDB, asynchronously. A copy asked for while one is
    // under way follows it, so the last commit is always copied.
    static void Persist();
    // Whether this page holds the save: false while another tab plays on it.
    static bool HeldByThisPage();
};

}  // namespace platform
