#include "app/Script.h"

#include <charconv>
#include <sstream>

namespace {

struct Arity {
    std::string_view verb;
    size_t min;
    size_t max;
};

// Commands the host knows, with how many words may follow them.
constexpr Arity kCommands[] = {
    {"frames", 1, 1}, {"wait", 1, 1}, {"set", 2, 2}, {"expect", 2, 3}, {"state", 0, 0}, {"screenshot", 1, 1},
};

constexpr std::string_view kExpectations[] = {"coins", "level", "log"};

std::vector<std::string> SplitWords(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

bool IsCount(const std::string& text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value >= 0;
}

bool IsSeconds(const std::string& text) {
    try {
        size_t used = 0;
        const double value = std::stod(text, &used);
        return used == text.size() && value >= 0;
    } catch (const std::exception&) {
        return false;
    }
}

std::string CheckArguments(const ScriptCommand& c) {
    if (c.verb == "frames" && !IsCount(c.args[0])) return "frames takes a whole number of frames";
    if (c.verb == "wait" && !IsSeconds(c.args[0])) return "wait takes a number of seconds";
    if (c.verb == "expect") {
        for (std::string_view what : kExpectations) {
            if (c.args[0] == what) return "";
        }
        return "expect does not know \"" + c.args[0] + "\"";
    }
    return "";
}

}  // namespace

Script Script::Parse(std::string file, std::string_view text) {
    Script script;
    script.file_ = std::move(file);
    std::istringstream in{std::string(text)};
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const size_t hash = line.find('#');
        std::vector<std::string> words = SplitWords(std::string_view(line).substr(0, hash));
        if (words.empty()) continue;
        ScriptCommand command{number, words[0], {words.begin() + 1, words.end()}};
        // "expect log TEXT" takes the rest of the line as its text.
        if (command.verb == "expect" && command.args.size() > 2 && command.args[0] == "log") {
            const size_t start = line.find("log") + 4;
            command.args = {"log", line.substr(start, hash == std::string::npos ? std::string::npos : hash - start)};
            while (!command.args[1].empty() && std::isspace(static_cast<unsigned char>(command.args[1].back()))) {
                command.args[1].pop_back();
            }
        }
        const Arity* arity = nullptr;
        for (const Arity& a : kCommands) {
            if (a.verb == command.verb) arity = &a;
        }
        const std::string where = script.file_ + ":" + std::to_string(number) + ": ";
        if (arity == nullptr) throw ScriptError(where + "unknown command \"" + command.verb + "\"");
        if (command.args.size() < arity->min || command.args.size() > arity->max) {
            throw ScriptError(where + command.verb + ": wrong number of arguments");
        }
        if (const std::string problem = CheckArguments(command); !problem.empty()) throw ScriptError(where + problem);
        script.commands_.push_back(std::move(command));
    }
    return script;
}

std::string Script::Where(const ScriptCommand& command) const { return file_ + ":" + std::to_string(command.line); }
