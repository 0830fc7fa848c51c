/*
 * Starts a program with posix_spawn and collects its standard output through a pipe; in a browser
 * build the constructor throws instead. After the start, Poll drains the pipe and, at the end of
 * the output, calls Reap, which records the exit status that Output judges. The ended_ flag guards
 * the kills and the reading, as pid_ names this child only until it is reaped.
 */
#include "platform/services/ChildProcess.h"

#ifdef __EMSCRIPTEN__
#include <stdexcept>

// A browser runs no second program: the handle cannot be made, and a caller does without.
namespace platform {

ChildProcess::ChildProcess(const std::filesystem::path& program, const std::vector<std::string>&) {
    throw std::runtime_error("ChildProcess: a browser cannot start " + program.string());
}
// The constructor above always throws, so no object exists for these members to run on.
ChildProcess::~ChildProcess() = default;
void ChildProcess::Stop() {}
bool ChildProcess::Poll(bool) { return true; }
std::optional<std::string> ChildProcess::Output() const { return std::nullopt; }
void ChildProcess::Reap() {}

}  // namespace platform
#else
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace platform {
namespace {

// Closes the spawn's file actions however the start ends.
class SpawnActions {
public:
    SpawnActions() { posix_spawn_file_actions_init(&actions); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
    // A copy would destroy the same file actions twice.
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t actions{};
};

std::runtime_error StartError(const std::filesystem::path& program, int error) {
    return std::runtime_error("ChildProcess: cannot start " + program.string() + ": " + std::strerror(error));
}

}  // namespace

ChildProcess::ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    // O_CLOEXEC keeps both ends out of other programs started meanwhile; one holding the write end
    // would delay the end of the output. The copy made by dup2 below does not carry the flag.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) throw StartError(program, errno);
    SpawnActions spawn;
    posix_spawn_file_actions_addopen(&spawn.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&spawn.actions, pipeEnds[1], STDOUT_FILENO);
    // File actions run in the order they were added, so the pipe is already standard output when
    // descriptors from 3 up are closed.
    posix_spawn_file_actions_addclosefrom_np(&spawn.actions, STDERR_FILENO + 1);
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into `words`, which must not change before the spawn; a null pointer ends
    // the list.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // posix_spawn returns its error number, hence the parameter of StartError.
    const int error = posix_spawn(&pid_, program.c_str(), &spawn.actions, nullptr, argv.data(), environ);
    ::close(pipeEnds[1]);
    if (error != 0) {
        ::close(pipeEnds[0]);
        throw StartError(program, error);
    }
    // Only the read end is kept: while the caller held the write end too, read would never report
    // the end.
    output_ = pipeEnds[0];
    ::fcntl(output_, F_SETFL, O_NONBLOCK);
}

ChildProcess::~ChildProcess() {
    if (!ended_) {
        ::kill(pid_, SIGKILL);
        Reap();
    }
    if (output_ >= 0) ::close(output_);
}

void ChildProcess::Stop() {
    // Once reaped, the pid may belong to another process, so it must not be signalled.
    if (!ended_) ::kill(pid_, SIGKILL);
}

bool ChildProcess::Poll(bool wait) {
    char buffer[4096];
    while (!ended_) {
        const ssize_t got = ::read(output_, buffer, sizeof buffer);
        if (got > 0) {
            read_.append(buffer, static_cast<size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        // The pipe is empty but still open for writing: return at once, or sleep until there is
        // data or the end.
        if (got < 0 && errno == EAGAIN) {
            if (!wait) return false;
            pollfd readable{output_, POLLIN, 0};
            ::poll(&readable, 1, -1);
            continue;
        }
        // The end of its output, or a pipe that cannot be read: either way it is done.
        if (got < 0) ::kill(pid_, SIGKILL);
        // Collects the exit status, waiting for the exit if the output ended first.
        Reap();
    }
    return true;
}

std::optional<std::string> ChildProcess::Output() const {
    // The exit code means something only after a normal exit, so a program killed by Stop gives no
    // output, whatever it wrote before.
    if (!ended_ || !WIFEXITED(status_) || WEXITSTATUS(status_) != 0) return std::nullopt;
    return read_;
}

void ChildProcess::Reap() {
    // Only an interruption by a signal repeats the wait.
    while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
    ended_ = true;
}

}  // namespace platform
#endif
