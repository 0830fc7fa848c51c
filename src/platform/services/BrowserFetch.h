#pragma once
#include <cstddef>
#include <functional>
#include <string>

struct emscripten_fetch_t;

namespace platform {

// One GET through the browser's fetch, asynchronous. The browser calls back on the main
// thread, between frames; a transfer over its limits is aborted as soon as it is seen.
class BrowserFetch {
public:
    struct Limits {
        size_t bodyBytes = 0;
        size_t headerBytes = 0;
        unsigned long timeoutMs = 0;
    };
    // How the transfer ended: `failure` says why there is no whole answer (empty when there is).
    struct Result {
        std::string failure;
        int status = 0;
        std::string body;
    };

    // Starts the request; `done` runs once, on the main thread, unless this object dies first.
    BrowserFetch(const std::string& url, Limits limits, std::function<void(Result)> done);
    // Aborts a transfer still under way; its end is dropped.
    ~BrowserFetch();
    BrowserFetch(const BrowserFetch&) = delete;
    BrowserFetch& operator=(const BrowserFetch&) = delete;

private:
    static void OnSuccess(emscripten_fetch_t* fetch);
    static void OnError(emscripten_fetch_t* fetch);
    static void OnProgress(emscripten_fetch_t* fetch);
    static void OnStateChange(emscripten_fetch_t* fetch);
    // Ends the transfer once: `done` gets `result`, the browser stops and the fetch is freed.
    void Finish(Result result);
    void Close();

    Limits limits_;
    std::function<void(Result)> done_;
    emscripten_fetch_t* fetch_ = nullptr;
};

}  // namespace platform
