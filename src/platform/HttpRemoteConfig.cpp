/*
 * Fetches configuration values over HTTP and serves them by key. A fetched set passes through two
 * stages: Complete parks it in fetched_, and FetchAndActivate moves it to active_ and saves it, so
 * GetValue does not see new values until then. Results and callbacks travel through
 * MainThreadQueue, and mutex_ guards the state shared between threads.
 */
#include "platform/HttpRemoteConfig.h"

#include <curl/curl.h>

#include <chrono>
#include <mutex>

#include "platform/JsonReader.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"

namespace platform {
namespace {

// The query part may carry a token, so logs show the address without it.
std::string Loggable(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

int64_t SecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

size_t AppendBody(char* data, size_t size, size_t count, void* body) {
    // The data has no terminating zero, so the length is passed along. Returning any other count
    // would make libcurl abort the transfer.
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

struct CurlCloser {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

// Fills `values` from a JSON object of strings; the reason when the body is not one.
std::string ReadValues(const std::string& body, std::map<std::string, std::string>& values) {
    // With exceptions switched off, malformed text gives a discarded value, which fails the object
    // test below.
    const Json json = Json::parse(body, nullptr, false);
    if (!json.is_object()) return "the body is not a JSON object";
    for (const auto& [key, value] : json.items()) {
        // Values read before the bad one stay in the map, so a caller must not use it once a
        // reason comes back.
        if (!value.is_string()) return "the value of \"" + key + "\" is not text";
        values[key] = value.get<std::string>();
    }
    return {};
}

}  // namespace

HttpRemoteConfig::HttpRemoteConfig(KeyValueStore& store, std::string url) : store_(store), url_(std::move(url)) {
    static std::once_flag curlReady;
    // Global set-up has to be finished before a worker makes its first handle, and it is done once
    // however many instances there are.
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    LoadActive();
}

HttpRemoteConfig::~HttpRemoteConfig() {
    std::vector<std::thread> workers;
    {
        const std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    // A std::thread destroyed while joinable ends the process, so each is joined. The lock is
    // released by now and stays free during the wait, which kTotalTimeoutMs bounds for a request.
    for (auto& worker : workers) worker.join();
}

// The game may start the service from the analytics worker thread; the state is shared with
// the main thread's completions, so every access holds the lock.
void HttpRemoteConfig::SetDefaults(const std::map<std::string, std::string>& defaults) {
    const std::lock_guard lock(mutex_);
    defaults_ = defaults;
}

RemoteConfig::FetchInfo HttpRemoteConfig::Info() const {
    const std::lock_guard lock(mutex_);
    return info_;
}

std::string HttpRemoteConfig::GetValue(const std::string& key) const {
    const std::lock_guard lock(mutex_);
    // Activated values win over defaults, and a key in neither reads as an empty string.
    if (const auto value = active_.find(key); value != active_.end()) return value->second;
    if (const auto value = defaults_.find(key); value != defaults_.end()) return value->second;
    return {};
}

void HttpRemoteConfig::Fetch(std::function<void(FetchOutcome)> done) {
    // The queued work holds a bare `this`, and this weak pointer tells it whether the object still
    // exists. The check holds as long as the object is destroyed on the thread that runs the
    // queue.
    const std::weak_ptr<bool> alive = alive_;
    if (url_.empty()) {
        // Even this immediate failure goes through the queue, so `done` is not called from inside
        // Fetch.
        MainThreadQueue::Post([this, alive, done = std::move(done)] {
            if (!alive.expired()) Complete(FetchResult{false, "no remote-config URL is set", {}}, done);
        });
        return;
    }
    const std::lock_guard lock(mutex_);
    // The worker gets its own copy of the address and Request is static, so the transfer touches
    // no member and needs no lock.
    workers_.emplace_back([this, alive, url = url_, done = std::move(done)]() mutable {
        FetchResult result = Request(url);
        MainThreadQueue::Post([this, alive, result = std::move(result), done = std::move(done)]() mutable {
            if (!alive.expired()) Complete(std::move(result), done);
        });
    });
}

HttpRemoteConfig::FetchResult HttpRemoteConfig::Request(const std::string& url) {
    const std::unique_ptr<CURL, CurlCloser> curl(curl_easy_init());
    if (!curl) return {false, "libcurl could not start", {}};
    std::string body;
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    // Limits the transfer to these two schemes; a file address, for example, fails.
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its timeouts, which would be unsafe in a program with
    // several threads.
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, kTotalTimeoutMs);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
    const CURLcode code = curl_easy_perform(curl.get());
    if (code != CURLE_OK) return {false, curl_easy_strerror(code), {}};
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    // Redirects are not followed by default, so a 302 ends here as a failure.
    if (status < 200 || status >= 300) return {false, "HTTP status " + std::to_string(status), {}};
    FetchResult result{true, {}, {}};
    // A good status is not enough: an empty 204 reply passes the range test but fails here, as its
    // body is no JSON object.
    result.reason = ReadValues(body, result.values);
    result.ok = result.reason.empty();
    return result;
}

void HttpRemoteConfig::Complete(FetchResult result, const std::function<void(FetchOutcome)>& done) {
    std::unique_lock lock(mutex_);
    if (result.ok) {
        // Replaces a set that was fetched earlier but not activated. A failed fetch leaves such a
        // set in place.
        fetched_ = std::move(result.values);
        info_.lastFetchStatus = LastFetchStatus::Success;
        info_.fetchTime = SecondsNow();
        Log::Info("HttpRemoteConfig: fetched " + std::to_string(fetched_->size()) + " values from " + Loggable(url_));
    } else {
        info_.lastFetchStatus = LastFetchStatus::Failure;
        info_.lastFetchFailureReason = FetchFailureReason::Error;
        Log::Warning("HttpRemoteConfig: fetch from \"" + Loggable(url_) + "\" failed: " + result.reason);
    }
    // The mutex is not recursive, so it is released before the callback, which may well call
    // GetValue or FetchAndActivate.
    lock.unlock();
    if (done) done(result.ok ? FetchOutcome::Completed : FetchOutcome::Faulted);
}

void HttpRemoteConfig::FetchAndActivate(std::function<void(FetchOutcome)> done) {
    const std::lock_guard lock(mutex_);
    if (fetched_) {
        active_ = std::move(*fetched_);
        // A moved-from optional still counts as filled; without the reset a second call would
        // activate and save an emptied map.
        fetched_.reset();
        SaveActive();
    }
    const std::weak_ptr<bool> alive = alive_;
    // Completion is reported whether or not there was anything new to activate.
    MainThreadQueue::Post([alive, done = std::move(done)] {
        if (!alive.expired() && done) done(FetchOutcome::Completed);
    });
}

void HttpRemoteConfig::LoadActive() {
    const auto text = store_.GetString(kActiveKey, std::nullopt);
    if (!text) return;
    if (const std::string reason = ReadValues(*text, active_); !reason.empty()) {
        // Drops the entries read before the bad one, so that stored values are taken whole or not
        // at all.
        active_.clear();
        Log::Warning(std::string("HttpRemoteConfig: stored ") + kActiveKey + " ignored: " + reason);
    }
}

// Takes no lock itself; FetchAndActivate calls it with the mutex already held, and locking again
// would deadlock.
void HttpRemoteConfig::SaveActive() const { store_.SetString(kActiveKey, Json(active_).dump()); }

}  // namespace platform
