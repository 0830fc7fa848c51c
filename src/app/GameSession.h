#pragma once
#include <memory>

#include "app/LaunchOptions.h"
#include "platform/KeyValueStore.h"

// One run of the game in either host: the engine, the save, the assets and the start-up
// component, set up in the order the game expects.
class GameSession {
public:
    // Starts the game; throws DataError for bad shipped data and StoreError for a save that
    // cannot be opened.
    explicit GameSession(const LaunchOptions& options);
    ~GameSession();

    platform::KeyValueStore& Store() { return *store_; }
    // One frame of `seconds` of real time.
    void Step(float seconds);

private:
    std::unique_ptr<platform::KeyValueStore> store_;
};
