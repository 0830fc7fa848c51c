/*
 * Fetches a JSON object of text values over HTTP and answers lookups from it, with defaults
 * behind. Fetch leaves a checked answer in fetched_, FetchAndActivate moves it to active_ and the
 * store, and GetValue reads active_ before defaults_, so a caller has to wait for Fetch to report
 * before activating. The constructor loads the values activated last, which apply until newer ones
 * are activated. Outside the browser each transfer runs on a worker thread and hands its answer to
 * the main thread through the queue; mutex_ guards the state between them.
 */
#include "platform/services/HttpRemoteConfig.h"

#include <chrono>
#include <mutex>

#include "platform/base/Log.h"
#include "platform/data/JsonReader.h"
#include "platform/save/KeyValueStore.h"
#include "platform/scene/MainThreadQueue.h"
#ifndef __EMSCRIPTEN__
#include "platform/services/CurlLibrary.h"
#endif

namespace platform {
namespace {

// The query part may carry a token, so logs show the address without it.
std::string Loggable(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

// Whole units only, with the rest cut off: 1536 bytes reads as 1 KiB.
std::string KiB(size_t bytes) { return std::to_string(bytes / 1024) + " KiB"; }

// A key from the server, quoted and cut short, with its control characters escaped.
std::string Quoted(const std::string& key) {
    // Cutting at 40 bytes can split a UTF-8 character. The replace handler writes a substitute for
    // the broken piece, where the default one would throw.
    return Json(key.substr(0, 40)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Wall-clock time, so it can jump when the system clock is set.
int64_t SecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// An answer counts as failed exactly when its refusal has text, so the reason passed in must not
// be empty.
HttpRemoteConfig::Answer Refused(std::string why) { return {std::move(why), {}, {}}; }

#ifdef __EMSCRIPTEN__
// The browser's counterpart of the checks at the end of Request: first a failed transfer, then a
// status outside 200 to 299, then the body itself.
HttpRemoteConfig::Answer AnswerOf(const BrowserFetch::Result& result, const RemoteConfig::ValueCheck& check) {
    if (!result.failure.empty()) return Refused(result.failure);
    if (result.status < 200 || result.status >= 300) return Refused("HTTP status " + std::to_string(result.status));
    return HttpRemoteConfig::ReadAnswer(result.body, check);
}
#else
// How long the transfer waits on the network at most before it looks whether the game quits.
constexpr int kQuitCheckMs = 50;

// What arrives of one answer; `refusal` is set when a limit stopped it.
struct Transfer {
    std::string body;
    size_t headerBytes = 0;
    std::string refusal;
};

// A short count aborts the transfer.
size_t AppendBody(char* data, size_t size, size_t count, void* userdata) {
    auto& transfer = *static_cast<Transfer*>(userdata);
    const size_t bytes = size * count;
    // Tested before appending, so the body never grows past the limit, and one of exactly that
    // size still passes.
    if (transfer.body.size() + bytes > HttpRemoteConfig::kMaxAnswerBytes) {
        // The reason is noted here because libcurl itself would only report a failed write;
        // Request looks at it first.
        transfer.refusal = "the answer is larger than " + KiB(HttpRemoteConfig::kMaxAnswerBytes);
        return 0;
    }
    transfer.body.append(data, bytes);
    return bytes;
}

// Adds up the size of the header lines and drops their text, so that endless headers cannot keep a
// transfer going.
size_t CountHeader(char*, size_t size, size_t count, void* userdata) {
    auto& transfer = *static_cast<Transfer*>(userdata);
    transfer.headerBytes += size * count;
    if (transfer.headerBytes > HttpRemoteConfig::kMaxHeaderBytes) {
        transfer.refusal = "the headers are larger than " + KiB(HttpRemoteConfig::kMaxHeaderBytes);
        return 0;
    }
    return size * count;
}

// The libcurl functions are reached through a CurlLibrary, so each deleter carries the pointer to
// it.
struct CurlCloser {
    const CurlLibrary* curl;
    void operator()(CURL* handle) const { curl->easyCleanup(handle); }
};
struct MultiCloser {
    const CurlLibrary* curl;
    void operator()(CURLM* multi) const { curl->multiCleanup(multi); }
};

// Runs the transfer in short waits, so that a quit is noticed within one of them.
CURLcode Perform(const CurlLibrary& c, CURL* curl, const std::atomic<bool>& stopping) {
    // Closed when this function returns, after the transfer has been taken off it below and before
    // the caller closes its own handle.
    const std::unique_ptr<CURLM, MultiCloser> multi(c.multiInit(), MultiCloser{&c});
    if (!multi || c.multiAddHandle(multi.get(), curl) != CURLM_OK) return CURLE_FAILED_INIT;
    // Stays in place when a quit or a libcurl error ends the loop, so an unfinished transfer is
    // not mistaken for a good one.
    CURLcode code = CURLE_ABORTED_BY_CALLBACK;
    int running = 1;
    while (running > 0 && !stopping) {
        if (c.multiPerform(multi.get(), &running) != CURLM_OK) break;
        // Returns early when there is network activity, so the limit delays only the look at
        // `stopping`, not the transfer.
        if (running > 0) c.multiPoll(multi.get(), nullptr, 0, kQuitCheckMs, nullptr);
    }
    int queued = 0;
    // The result is read before the handle is removed, since a message does not outlive that
    // removal.
    while (const CURLMsg* message = c.multiInfoRead(multi.get(), &queued)) {
        if (message->msg == CURLMSG_DONE) code = message->data.result;
    }
    c.multiRemoveHandle(multi.get(), curl);
    return code;
}
#endif

}  // namespace

HttpRemoteConfig::HttpRemoteConfig(KeyValueStore& store, std::string url) : store_(store), url_(std::move(url)) {
    // No value check is set yet, so kept values are tested only for form and size here;
    // SetValueCheck goes over them later.
    LoadActive();
}

HttpRemoteConfig::~HttpRemoteConfig() {
    // Raised before the joins, so that running transfers give up within a short wait instead of
    // using their full timeout.
    stopping_ = true;
    std::vector<std::thread> workers;
    {
        const std::lock_guard lock(mutex_);
        // The threads are taken out under the lock but joined without it, so a slow join holds up
        // nobody who needs the lock. They must all end here, because they read stopping_, a member
        // of this object.
        workers.swap(workers_);
    }
    for (auto& worker : workers) worker.join();
}

// The game may start the service from the analytics worker thread; the state is shared with
// the main thread's completions, so every access holds the lock.
void HttpRemoteConfig::SetDefaults(const std::map<std::string, std::string>& defaults) {
    const std::lock_guard lock(mutex_);
    // Replaces the whole earlier set; nothing is merged.
    defaults_ = defaults;
}

void HttpRemoteConfig::SetValueCheck(ValueCheck check) {
    const std::lock_guard lock(mutex_);
    check_ = std::move(check);
    // Values loaded from the store came in without this check, so they are tested now. Refused
    // ones leave only active_; the stored text stays as it is. The check runs with the lock held,
    // so it should be quick and not call back into this object.
    for (auto value = active_.begin(); value != active_.end();) {
        const std::string why = check_ ? check_(value->first, value->second) : std::string();
        if (why.empty()) {
            ++value;
            continue;
        }
        Log::Warning("HttpRemoteConfig: the kept value of {} is dropped: {}", Quoted(value->first), why);
        value = active_.erase(value);
    }
}

RemoteConfig::FetchInfo HttpRemoteConfig::Info() const {
    const std::lock_guard lock(mutex_);
    return info_;
}

// An active value wins over a default. A key found in neither gives an empty string, just like a
// key whose value is empty.
std::string HttpRemoteConfig::GetValue(const std::string& key) const {
    const std::lock_guard lock(mutex_);
    if (const auto value = active_.find(key); value != active_.end()) return value->second;
    if (const auto value = defaults_.find(key); value != defaults_.end()) return value->second;
    return {};
}

void HttpRemoteConfig::Fetch(std::function<void(FetchOutcome)> done) {
    const std::weak_ptr<bool> alive = alive_;
    if (url_.empty()) {
        MainThreadQueue::Post([this, alive, done = std::move(done)] {
            // Goes through Complete like any other failure, so Info records it and `done` runs
            // from the queue rather than inside this call.
            if (!alive.expired()) Complete(Refused("no remote-config URL is set"), done);
        });
        return;
    }
    const std::lock_guard lock(mutex_);
#ifdef __EMSCRIPTEN__
    const BrowserFetch::Limits limits{kMaxAnswerBytes, kMaxHeaderBytes, kTotalTimeoutMs};
    // The check is copied when the fetch starts, so a SetValueCheck made meanwhile does not affect
    // an answer already on its way.
    fetches_.push_back(std::make_unique<BrowserFetch>(
        url_, limits, [this, alive, check = check_, done = std::move(done)](BrowserFetch::Result result) mutable {
            MainThreadQueue::Post([this, alive, answer = AnswerOf(result, check), done = std::move(done)]() mutable {
                if (!alive.expired()) Complete(std::move(answer), done);
            });
        }));
#else
    // The worker gets its own copies of the address and the check and so needs no lock. Parsing
    // and checking happen on this thread too, which spares the frame.
    workers_.emplace_back([this, alive, url = url_, check = check_, done = std::move(done)]() mutable {
        Answer answer = Request(url, check, stopping_);
        // On a quit nothing is posted, and `done` is not called.
        if (stopping_) return;
        MainThreadQueue::Post([this, alive, answer = std::move(answer), done = std::move(done)]() mutable {
            if (!alive.expired()) Complete(std::move(answer), done);
        });
    });
#endif
}

#ifndef __EMSCRIPTEN__
// Runs one transfer on the calling thread and returns either checked values or a reason for
// refusal. It touches no members, only its arguments.
HttpRemoteConfig::Answer HttpRemoteConfig::Request(const std::string& url, const ValueCheck& check,
                                                   const std::atomic<bool>& stopping) {
    std::string why;
    const CurlLibrary* c = CurlLibrary::Get(why);
    if (c == nullptr) return Refused(why);
    const std::unique_ptr<CURL, CurlCloser> curl(c->easyInit(), CurlCloser{c});
    if (!curl) return Refused("libcurl could not start");
    Transfer transfer;
    char error[CURL_ERROR_SIZE] = {};
    c->easySetopt(curl.get(), CURLOPT_URL, url.c_str());
    c->easySetopt(curl.get(), CURLOPT_ERRORBUFFER, error);
    // Keeps libcurl to web addresses, where it could otherwise open others such as file paths.
    c->easySetopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    // libcurl may otherwise use signals for its timeouts, which does not work well with several
    // threads.
    c->easySetopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    // A quit must not wait for a slow name lookup to finish.
    c->easySetopt(curl.get(), CURLOPT_QUICK_EXIT, 1L);
    c->easySetopt(curl.get(), CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    c->easySetopt(curl.get(), CURLOPT_TIMEOUT_MS, kTotalTimeoutMs);
    c->easySetopt(curl.get(), CURLOPT_WRITEFUNCTION, AppendBody);
    c->easySetopt(curl.get(), CURLOPT_WRITEDATA, &transfer);
    c->easySetopt(curl.get(), CURLOPT_HEADERFUNCTION, CountHeader);
    c->easySetopt(curl.get(), CURLOPT_HEADERDATA, &transfer);
    const CURLcode code = Perform(*c, curl.get(), stopping);
    // Comes before the result code, since a limit reached in a callback would otherwise show up as
    // a plain write error.
    if (!transfer.refusal.empty()) return Refused(transfer.refusal);
    // libcurl takes a header line over its own limit for a failed allocation, before any callback.
    if (code == CURLE_OUT_OF_MEMORY && transfer.body.empty()) {
        return Refused("a header line is longer than " + KiB(CURL_MAX_HTTP_HEADER));
    }
    // libcurl does not fill the error buffer for every failure; the general text for the code
    // stands in when it is empty.
    if (code != CURLE_OK) return Refused(error[0] != '\0' ? error : c->easyStrerror(code));
    long status = 0;
    c->easyGetinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    // For libcurl a 404 is a completed transfer, so the status needs its own test. Redirects are
    // not followed, so a 301 is refused here as well.
    if (status < 200 || status >= 300) return Refused("HTTP status " + std::to_string(status));
    return ReadAnswer(transfer.body, check);
}
#endif

// Takes an answer whole or not at all: one bad value refuses everything, so values from two
// versions of the configuration are never mixed. LoadActive reads the kept text by the same rules.
HttpRemoteConfig::Answer HttpRemoteConfig::ReadAnswer(std::string_view body, const ValueCheck& check) {
    // Parsing without exceptions gives a discarded value for broken text. That is no object, so
    // the next line refuses it along with arrays and plain values. An empty object passes with no
    // values.
    const Json json = Json::parse(body, nullptr, false);
    if (!json.is_object()) return Refused("the body is not a JSON object");
    Answer answer;
    for (const auto& [key, value] : json.items()) {
        if (!value.is_string()) return Refused("the value of " + Quoted(key) + " is not text");
        const auto& text = value.get_ref<const std::string&>();
        if (text.size() > kMaxValueBytes) {
            return Refused("the value of " + Quoted(key) + " is longer than " + KiB(kMaxValueBytes));
        }
        if (const std::string why = check ? check(key, text) : std::string(); !why.empty()) {
            return Refused("the value of " + Quoted(key) + " is refused: " + why);
        }
        answer.values[key] = text;
    }
    // Written anew from the parsed object without spacing, in a form that ReadAnswer can take
    // again at the next launch.
    answer.stored = json.dump();
    return answer;
}

// Records the result of a fetch on the main thread. A failure changes only the status and reason:
// an earlier answer still waiting in fetched_, the active values and the time of the last success
// all stay.
void HttpRemoteConfig::Complete(Answer answer, const std::function<void(FetchOutcome)>& done) {
    std::unique_lock lock(mutex_);
    const bool taken = answer.refusal.empty();
    if (taken) {
        Log::Info("HttpRemoteConfig: fetched {} values from {}", answer.values.size(), Loggable(url_));
        fetched_ = std::move(answer);
        info_.lastFetchStatus = LastFetchStatus::Success;
        info_.fetchTime = SecondsNow();
    } else {
        info_.lastFetchStatus = LastFetchStatus::Failure;
        info_.lastFetchFailureReason = FetchFailureReason::Error;
        Log::Warning("HttpRemoteConfig: fetch from \"{}\" failed: {}", Loggable(url_), answer.refusal);
    }
    // Released before the callback, which may well call FetchAndActivate or GetValue, and those
    // take the lock themselves.
    lock.unlock();
    if (done) done(taken ? FetchOutcome::Completed : FetchOutcome::Faulted);
}

// Starts no transfer: it activates what the last successful Fetch left, and reports Completed even
// when nothing was waiting.
void HttpRemoteConfig::FetchAndActivate(std::function<void(FetchOutcome)> done) {
    const std::lock_guard lock(mutex_);
    // The save is written only when the values change, and without waiting for the disk: a
    // synced commit of a large answer alone would cost the frame more than a millisecond, and
    // a list lost to a power cut is fetched again.
    if (fetched_ && fetched_->values != active_) {
        active_ = std::move(fetched_->values);
        store_.SetStringUnsynced(kActiveKey, std::move(fetched_->stored));
    }
    // Dropped whether or not it differed from the active values, so a second call has nothing left
    // to activate.
    fetched_.reset();
    const std::weak_ptr<bool> alive = alive_;
    MainThreadQueue::Post([alive, done = std::move(done)] {
        if (!alive.expired() && done) done(FetchOutcome::Completed);
    });
}

// A kept text over the limit was left by an earlier version; it is removed so that it costs
// no later launch anything.
void HttpRemoteConfig::LoadActive() {
    const auto text = store_.GetString(kActiveKey, std::nullopt);
    if (!text) return;
    if (text->size() > kMaxAnswerBytes) {
        Log::Warning("HttpRemoteConfig: stored {} removed: it is larger than {}", kActiveKey, KiB(kMaxAnswerBytes));
        store_.SetString(kActiveKey, std::nullopt);
        return;
    }
    // Text that no longer passes is ignored but left in the store, and lookups fall back to the
    // defaults until a fetched answer is activated.
    Answer kept = ReadAnswer(*text, nullptr);
    if (!kept.refusal.empty()) {
        Log::Warning("HttpRemoteConfig: stored {} ignored: {}", kActiveKey, kept.refusal);
        return;
    }
    active_ = std::move(kept.values);
}

}  // namespace platform
