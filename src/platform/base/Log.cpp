/*
 * Formats each line once, then, under one mutex, stores it in a ring of the last 20000 and passes
 * it to spdlog while the echo is on. The reading calls take the same mutex and look at the ring
 * alone, so what they find does not depend on the echo.
 */
#include "platform/base/Log.h"

#include <mutex>

#include <fmt/format.h>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "platform/base/RingBuffer.h"

namespace platform {
namespace {

// Kept bounded so a long autoplay cannot grow the log without end.
constexpr size_t kMaxKeptLines = 20000;

struct LogState {
    LogState() : logger(spdlog::stderr_color_mt("game")) { logger->set_pattern("[%L] %v"); }

    std::mutex mutex;
    RingBuffer<LogLine> lines{kMaxKeptLines};
    std::shared_ptr<spdlog::logger> logger;
    bool echo = true;
};

// Built on first use, which C++ makes thread-safe, so even a line logged during static
// initialisation finds it ready.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

void Log::Write(LogLevel level, fmt::string_view format, fmt::format_args args) {
    // Formatted into a buffer on the stack, not a string of its own: some lines come every frame.
    fmt::memory_buffer line;
    // Done before the lock, so a format that throws leaves no half-written slot.
    fmt::vformat_to(fmt::appender(line), format, args);
    const std::string_view text(line.data(), line.size());
    LogState& s = State();
    const std::lock_guard lock(s.mutex);
    s.lines.Push([&](LogLine& slot) {
        // The slot may still hold an older line, so both fields are overwritten.
        slot.level = level;
        slot.text.assign(text);
    });
    if (!s.echo) {
        return;
    }
    switch (level) {
        case LogLevel::Info: s.logger->info("{}", text); break;
        case LogLevel::Warning: s.logger->warn("{}", text); break;
        case LogLevel::Error: s.logger->error("{}", text); break;
    }
}

std::vector<LogLine> Log::Lines() {
    LogState& s = State();
    const std::lock_guard lock(s.mutex);
    return s.lines.Entries();
}

bool Log::Contains(std::string_view text) {
    LogState& s = State();
    const std::lock_guard lock(s.mutex);
    bool found = false;
    // ForEach cannot stop early; once found is true, the remaining lines are passed over without a
    // search.
    s.lines.ForEach([&](const LogLine& line) { found = found || line.text.find(text) != std::string::npos; });
    return found;
}

void Log::Clear() {
    LogState& s = State();
    const std::lock_guard lock(s.mutex);
    s.lines.Clear();
}

void Log::SetEcho(bool on) {
    LogState& s = State();
    const std::lock_guard lock(s.mutex);
    s.echo = on;
}

bool Log::Echo() {
    LogState& s = State();
    const std::lock_guard lock(s.mutex);
    return s.echo;
}

}  // namespace platform
