#pragma once
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A program run beside the caller, its standard output read back without waiting. It reads
// nothing from the caller (standard input is /dev/null) and keeps none of the caller's files
// open but standard error, so it holds no lock of the caller's.
class ChildProcess {
public:
    // Starts `program` with `arguments`; throws std::runtime_error when it cannot.
    ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments);
    // Kills the program if it still runs, and reaps it.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Kills the program without waiting for it to go; a later Poll reaps it once it has. A
    // frame cannot afford the wait: the kernel takes a millisecond or more to tear a game-sized
    // process down.
    void Stop();
    // Takes what the program wrote since the last call, waiting for its end when `wait`; true
    // once it has ended.
    bool Poll(bool wait);
    // Everything it wrote, once it has ended with status 0; none while it runs or after a failure.
    std::optional<std::string> Output() const;

private:
    void Reap();

    pid_t pid_ = -1;
    int output_ = -1;
    std::string read_;
    bool ended_ = false;
    int status_ = -1;
};

}  // namespace platform
