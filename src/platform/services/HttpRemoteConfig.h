#pragma once
#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/services/RemoteConfig.h"
#ifdef __EMSCRIPTEN__
#include "platform/services/BrowserFetch.h"
#endif

namespace platform {

class KeyValueStore;

// Remote configuration over HTTP: GET the URL, whose body is a JSON object of key to text.
// The request, its limits and its checks run on a worker thread; the result is applied on the
// main thread, where all the state lives. Activated values are kept in the save store for the
// next run.
class HttpRemoteConfig : public RemoteConfig {
public:
    static constexpr const char* kActiveKey = "RemoteConfig.active";
    static constexpr long kConnectTimeoutMs = 3000;
    static constexpr long kTotalTimeoutMs = 5000;
    // A probability list takes a few hundred bytes. The limits leave room for growth and keep a
    // hostile server from filling memory, the save or a frame of the main thread.
    static constexpr size_t kMaxAnswerBytes = 64 * 1024;
    static constexpr size_t kMaxHeaderBytes = 16 * 1024;
    static constexpr size_t kMaxValueBytes = 8 * 1024;

    // What the client makes of an answer.
    struct Answer {
        std::string refusal;  // why the answer is not taken; empty when it is
        std::map<std::string, std::string> values;
        std::string stored;  // the values as the save keeps them
    };

    // `url` empty: every fetch fails at once.
    HttpRemoteConfig(KeyValueStore& store, std::string url);
    // Aborts requests still under way and waits for their threads; their completions are dropped.
    ~HttpRemoteConfig() override;
    HttpRemoteConfig(const HttpRemoteConfig&) = delete;
    HttpRemoteConfig& operator=(const HttpRemoteConfig&) = delete;

    void SetDefaults(const std::map<std::string, std::string>& defaults) override;
    void SetValueCheck(ValueCheck check) override;
    std::string GetValue(const std::string& key) const override;
    void Fetch(std::function<void(FetchOutcome)> done) override;
    FetchInfo Info() const override;
    // Activates what the last successful fetch brought; nothing new keeps the active values.
    void FetchAndActivate(std::function<void(FetchOutcome)> done) override;

    // Reads a body: a JSON object of text, no value longer than kMaxValueBytes, each value
    // passing `check` (may be empty). Any thread.
    static Answer ReadAnswer(std::string_view body, const ValueCheck& check);

private:
    static Answer Request(const std::string& url, const ValueCheck& check, const std::atomic<bool>& stopping);
    void Complete(Answer answer, const std::function<void(FetchOutcome)>& done);
    void LoadActive();

    KeyValueStore& store_;
    std::string url_;
    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> active_;
    std::optional<Answer> fetched_;
    ValueCheck check_;
    FetchInfo info_;
    std::vector<std::thread> workers_;
#ifdef __EMSCRIPTEN__
    // The browser has no threads for the request: its own fetch runs it.
    std::vector<std::unique_ptr<BrowserFetch>> fetches_;
#endif
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
