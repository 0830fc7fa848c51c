/*
 * Keeps log lines in memory, where they can be listed and searched, and echoes them to stderr
 * through spdlog. The three level functions share one Write, which stores a line before it looks
 * at the echo switch, so turning the echo off leaves the kept lines complete.
 */
#include "platform/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace platform {
namespace {

struct LogState {
    std::vector<LogLine> lines;
    std::shared_ptr<spdlog::logger> logger;
    bool echo = true;
};

// Kept bounded so a long autoplay cannot grow the log without end.
constexpr size_t kMaxKeptLines = 20000;

LogState& State() {
    static LogState state = [] {
        LogState s;
        s.logger = spdlog::stderr_color_mt("rexrifles");
        s.logger->set_pattern("[%L] %v");
        return s;
    }();
    return state;
}

void Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    // At 20000 lines the oldest 10000 go at once, so the rest are shifted once per 10000 writes
    // and not on each.
    if (s.lines.size() >= kMaxKeptLines) {
        s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxKeptLines / 2);
    }
    s.lines.push_back({level, std::string(text)});
    if (!s.echo) {
        return;
    }
    switch (level) {
        // The text is passed as an argument, so braces in it are not read as format fields.
        case LogLevel::Info: s.logger->info("{}", text); break;
        case LogLevel::Warning: s.logger->warn("{}", text); break;
        case LogLevel::Error: s.logger->error("{}", text); break;
    }
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

const std::vector<LogLine>& Log::Lines() { return State().lines; }

bool Log::Contains(std::string_view text) {
    for (const LogLine& line : State().lines) {
        if (line.text.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void Log::Clear() { State().lines.clear(); }

void Log::SetEcho(bool on) { State().echo = on; }

}  // namespace platform
