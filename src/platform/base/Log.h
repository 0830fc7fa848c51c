#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <fmt/core.h>

namespace platform {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// The game's log: three levels written through spdlog to stderr, and kept in memory so
// that tests and scripts can read back what was said. Any thread may write.
//
// A line opens with the module that says it, then what happened, the details as format
// arguments that the compiler checks against the text:
//   Log::Warning("KeyValueStore: cannot read {} from {}: {}", key, file.string(), why);
// A text made elsewhere (an exception's what()) goes in as an argument, "{}", never as the
// format, so braces in it are printed as they are.
class Log {
public:
    template <typename... Args>
    static void Info(fmt::format_string<Args...> format, Args&&... args) {
        Write(LogLevel::Info, format, fmt::make_format_args(args...));
    }
    template <typename... Args>
    static void Warning(fmt::format_string<Args...> format, Args&&... args) {
        Write(LogLevel::Warning, format, fmt::make_format_args(args...));
    }
    template <typename... Args>
    static void Error(fmt::format_string<Args...> format, Args&&... args) {
        Write(LogLevel::Error, format, fmt::make_format_args(args...));
    }

    // Every line written since the last Clear, oldest first.
    static std::vector<LogLine> Lines();
    // True when some line written since the last Clear contains `text`.
    static bool Contains(std::string_view text);
    static void Clear();
    // Whether lines also go to stderr (tests that provoke errors silence them).
    static void SetEcho(bool on);
    static bool Echo();

    // Silences the echo while it lives and then puts back what was there before, so that
    // silences nest and a scope left early (a failed ASSERT_) does not leave the log mute.
    class Silence {
    public:
        Silence() : before_(Echo()) { SetEcho(false); }
        ~Silence() { SetEcho(before_); }
        Silence(const Silence&) = delete;
        Silence& operator=(const Silence&) = delete;

    private:
        bool before_;
    };

private:
    static void Write(LogLevel level, fmt::string_view format, fmt::format_args args);
};

}  // namespace platform
