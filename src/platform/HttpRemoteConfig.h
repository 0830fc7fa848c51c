#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/RemoteConfig.h"

namespace platform {

class KeyValueStore;

// Remote configuration over HTTP: GET the URL, whose body is a JSON object of key to text.
// The request runs on a worker thread; its result is applied on the main thread, where all
// the state lives. Activated values are kept in the save store for the next run.
class HttpRemoteConfig : public RemoteConfig {
public:
    static constexpr const char* kActiveKey = "RemoteConfig.active";
    static constexpr long kConnectTimeoutMs = 3000;
    static constexpr long kTotalTimeoutMs = 5000;

    // `url` empty: every fetch fails at once.
    HttpRemoteConfig(KeyValueStore& store, std::string url);
    // Waits for requests still under way; their completions are then dropped.
    ~HttpRemoteConfig() override;
    HttpRemoteConfig(const HttpRemoteConfig&) = delete;
    HttpRemoteConfig& operator=(const HttpRemoteConfig&) = delete;

    void SetDefaults(const std::map<std::string, std::string>& defaults) override;
    std::string GetValue(const std::string& key) const override;
    void Fetch(std::function<void(FetchOutcome)> done) override;
    FetchInfo Info() const override;
    // Activates what the last successful fetch brought; nothing new keeps the active values.
    void FetchAndActivate(std::function<void(FetchOutcome)> done) override;

private:
    struct FetchResult {
        bool ok = false;
        std::string reason;
        std::map<std::string, std::string> values;
    };

    static FetchResult Request(const std::string& url);
    void Complete(FetchResult result, const std::function<void(FetchOutcome)>& done);
    void LoadActive();
    void SaveActive() const;

    KeyValueStore& store_;
    std::string url_;
    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> active_;
    std::optional<std::map<std::string, std::string>> fetched_;
    FetchInfo info_;
    std::vector<std::thread> workers_;
    mutable std::mutex mutex_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
