#pragma once
#include <glm/vec2.hpp>

#include <filesystem>
#include <functional>
#include <memory>

#include "app/LaunchOptions.h"
#include "platform/save/KeyValueStore.h"
#include "platform/services/FileAnalytics.h"
#include "platform/services/HouseAdService.h"
#include "platform/services/HttpRemoteConfig.h"

// One run of the game in either host: the engine, the save, the services, the assets and the
// start-up component, set up in the order the game expects.
class GameSession {
public:
    // Starts the game; throws DataError for bad shipped data or settings and StoreError for a
    // save that cannot be opened or that another game on the same data folder holds. A
    // damaged save that was replaced is announced on a notice once the boot is over.
    // `openScreen`, when given, makes the host's screen once the save has opened and returns its
    // height in pixels, by which the banner placeholder is sized; without it the screen is the
    // canvas at its own size, as the headless picture is.
    explicit GameSession(const LaunchOptions& options, const std::function<int()>& openScreen = {});
    ~GameSession();

    platform::KeyValueStore& Store() { return *store_; }
    platform::HouseAdService& Ads() { return *ads_; }
    // Where the hosts' drawers keep rasterised pictures between runs: inside the data folder.
    const std::filesystem::path& SpriteFolder() const { return spriteFolder_; }
    // One frame of `seconds` of real time.
    void Step(float seconds);

    // The pointer goes to a full-screen ad while one shows, else to the game.
    void Press(glm::vec2 canvasPoint);
    void Move(glm::vec2 canvasPoint);
    void Release(glm::vec2 canvasPoint);
    // The mouse wheel turns in the game only while no full-screen ad shows.
    void Wheel(float notches);

private:
    std::filesystem::path spriteFolder_;
    std::unique_ptr<platform::KeyValueStore> store_;
    std::unique_ptr<platform::HouseAdService> ads_;
    std::unique_ptr<platform::HttpRemoteConfig> remoteConfig_;
    std::unique_ptr<platform::FileAnalytics> analytics_;
    // The boot is over and queued notices show.
    bool noticesReleased_ = false;
};
