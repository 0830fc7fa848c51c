/*
 * Appends analytics events to a local file, one JSON object per line, and reports the dependencies
 * as available without checking anything. That answer comes from a new thread or, in the browser,
 * from the main-thread queue.
 */
#include "platform/services/FileAnalytics.h"

#include <chrono>
#include <fstream>

#include "platform/base/Log.h"
#include "platform/data/JsonReader.h"
#include "platform/scene/MainThreadQueue.h"

namespace platform {

FileAnalytics::FileAnalytics(const std::filesystem::path& dataDir) : file_(dataDir / "analytics.jsonl") {}

FileAnalytics::~FileAnalytics() {
    // Destroying a thread that is still joinable ends the program, so destruction waits here for
    // callbacks still running.
    for (auto& worker : workers_) worker.join();
}

void FileAnalytics::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
#ifdef __EMSCRIPTEN__
    // No threads in the browser: the answer comes between frames instead.
    MainThreadQueue::Post([done = std::move(done)] {
        if (done) done(DependencyStatus::Available);
    });
#else
    // The thread is kept in workers_ for the destructor to join.
    workers_.emplace_back([done = std::move(done)] {
        if (done) done(DependencyStatus::Available);
    });
#endif
}

void FileAnalytics::LogEvent(const std::string& name, const std::string& parameter, const std::string& value) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const Json line = {{"event", name},
                       {"parameter", parameter},
                       {"value", value},
                       {"time", std::chrono::duration_cast<std::chrono::milliseconds>(now).count()}};
    // Opened in append mode for each event, so earlier lines stay, and closed again on return.
    std::ofstream out(file_, std::ios::app | std::ios::binary);
    out << line.dump() << '\n';
    if (!out) Log::Error("FileAnalytics: could not append the event \"{}\" to {}", name, file_.string());
}

}  // namespace platform
