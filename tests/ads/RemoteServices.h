#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "ads/FireBaseAnalyticsProvider.h"
#include "platform/save/KeyValueStore.h"
#include "platform/services/FileAnalytics.h"
#include "platform/services/HttpRemoteConfig.h"
#include "platform/services/RemoteConfig.h"

// The remote configuration of one launch of the game, with real services: the save in a folder,
// the HTTP client and file analytics, started through the analytics check as the game does.
class RemoteServices {
public:
    RemoteServices() = default;
    RemoteServices(const RemoteServices&) = delete;
    RemoteServices& operator=(const RemoteServices&) = delete;
    ~RemoteServices() { Stop(); }

    // The check completes on the analytics worker and starts the first fetch from there.
    void Start(const std::filesystem::path& dir, const std::string& url) {
        store_ = std::make_unique<platform::KeyValueStore>(dir / "save.db");
        remote_ = std::make_unique<platform::HttpRemoteConfig>(*store_, url);
        analytics_ = std::make_unique<platform::FileAnalytics>(dir);
        platform::RemoteConfig::SetCurrent(remote_.get());
        platform::Analytics::SetCurrent(analytics_.get());
        FireBaseAnalyticsProvider::FirebaseInit();
    }
    // Quits in the game's order: the services, then the save.
    void Stop() {
        platform::RemoteConfig::SetCurrent(nullptr);
        platform::Analytics::SetCurrent(nullptr);
        analytics_.reset();
        remote_.reset();
        store_.reset();
    }

private:
    std::unique_ptr<platform::KeyValueStore> store_;
    std::unique_ptr<platform::HttpRemoteConfig> remote_;
    std::unique_ptr<platform::FileAnalytics> analytics_;
};
