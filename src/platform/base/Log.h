#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// The game's log: three levels written through spdlog to stderr, and kept in memory so
// that tests and scripts can read back what was said. Any thread may write.
class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);

    // Every line written since the last Clear, oldest first.
    static std::vector<LogLine> Lines();
    // True when some line written since the last Clear contains `text`.
    static bool Contains(std::string_view text);
    static void Clear();
    // Whether lines also go to stderr (tests that provoke errors silence them).
    static void SetEcho(bool on);
};

}  // namespace platform
