#pragma once
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A script line that cannot be run; what() is "<file>:<line>: <reason>".
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ScriptCommand {
    int line = 0;
    std::string verb;
    std::vector<std::string> args;
};

// A script of the headless host, read and checked whole before anything runs.
class Script {
public:
    // Parses the text; throws ScriptError for an unknown command or wrong arguments.
    static Script Parse(std::string file, std::string_view text);
    // The whole text of a script file ("-" is standard input); throws ScriptError naming the file
    // for a folder, a file that cannot be read or one longer than kMaxBytes.
    static std::string Read(const std::filesystem::path& file);
    // A script of a million bytes is far longer than any test; an endless file is a mistake.
    static constexpr size_t kMaxBytes = 1024 * 1024;

    const std::string& File() const { return file_; }
    const std::vector<ScriptCommand>& Commands() const { return commands_; }
    // "<file>:<line>" of a command, for messages.
    std::string Where(const ScriptCommand& command) const;

private:
    std::string file_;
    std::vector<ScriptCommand> commands_;
};
