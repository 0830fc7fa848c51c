#include "platform/services/BrowserFetch.h"

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <cstring>
#include <utility>

namespace platform {
namespace {

constexpr unsigned short kHeadersReceived = 2;

std::string KiB(size_t bytes) { return std::to_string(bytes / 1024) + " KiB"; }

BrowserFetch* Owner(emscripten_fetch_t* fetch) { return static_cast<BrowserFetch*>(fetch->userData); }

// emscripten_fetch_close frees the fetch but leaves the browser's request running, whose
// handlers would then write into the freed memory; an aborted request calls none of them. The
// table and its off-by-one are Emscripten's own.
EM_JS(void, AbortRequest, (unsigned id), {
    var request = Fetch.xhrs[id - 1];
    if (request) request.abort();
});

}  // namespace

BrowserFetch::BrowserFetch(const std::string& url, Limits limits, std::function<void(Result)> done)
    : limits_(limits), done_(std::move(done)) {
    emscripten_fetch_attr_t attributes;
    emscripten_fetch_attr_init(&attributes);
    std::strcpy(attributes.requestMethod, "GET");
    attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attributes.timeoutMSecs = limits.timeoutMs;
    attributes.userData = this;
    attributes.onsuccess = OnSuccess;
    attributes.onerror = OnError;
    attributes.onprogress = OnProgress;
    attributes.onreadystatechange = OnStateChange;
    fetch_ = emscripten_fetch(&attributes, url.c_str());
    if (fetch_ == nullptr) Finish({"the browser refused to start the request", 0, {}});
}

BrowserFetch::~BrowserFetch() {
    done_ = nullptr;
    Close();
}

void BrowserFetch::OnSuccess(emscripten_fetch_t* fetch) {
    BrowserFetch& owner = *Owner(fetch);
    if (fetch->numBytes > owner.limits_.bodyBytes) {
        owner.Finish({"the answer is larger than " + KiB(owner.limits_.bodyBytes), fetch->status, {}});
        return;
    }
    owner.Finish({{}, fetch->status, std::string(fetch->data, static_cast<size_t>(fetch->numBytes))});
}

// Statuses outside 2xx arrive here too, with their status; a network failure or a timeout
// has status 0.
void BrowserFetch::OnError(emscripten_fetch_t* fetch) {
    BrowserFetch& owner = *Owner(fetch);
    if (fetch->status != 0) {
        owner.Finish({{}, fetch->status, {}});
        return;
    }
    owner.Finish(
        {fetch->readyState == 0 ? "the request could not be sent" : "no answer (network error or timeout)", 0, {}});
}

void BrowserFetch::OnProgress(emscripten_fetch_t* fetch) {
    BrowserFetch& owner = *Owner(fetch);
    if (fetch->dataOffset + fetch->numBytes > owner.limits_.bodyBytes || fetch->totalBytes > owner.limits_.bodyBytes) {
        owner.Finish({"the answer is larger than " + KiB(owner.limits_.bodyBytes), fetch->status, {}});
    }
}

void BrowserFetch::OnStateChange(emscripten_fetch_t* fetch) {
    if (fetch->readyState != kHeadersReceived) return;
    BrowserFetch& owner = *Owner(fetch);
    if (emscripten_fetch_get_response_headers_length(fetch) > owner.limits_.headerBytes) {
        owner.Finish({"the headers are larger than " + KiB(owner.limits_.headerBytes), fetch->status, {}});
    }
}

// Closing a fetch under way calls its error handler at once, which then finds nothing to report.
void BrowserFetch::Finish(Result result) {
    auto done = std::exchange(done_, nullptr);
    Close();
    if (done) done(std::move(result));
}

void BrowserFetch::Close() {
    emscripten_fetch_t* fetch = std::exchange(fetch_, nullptr);
    if (fetch == nullptr) return;
    AbortRequest(fetch->id);
    emscripten_fetch_close(fetch);
}

}  // namespace platform
