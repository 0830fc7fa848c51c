/*
 * Reads a script for the headless host and turns its lines into checked commands. Read fetches the
 * text from a file or standard input, capped in size, and Parse takes it line by line: it cuts the
 * # comment, splits the words, joins the free text of some expect commands again, then checks the
 * verb, the count of its words and their values. That order matters, since the value checks index
 * words that the count check has proved present. The first problem throws ScriptError, so a
 * mistake on the last line stops the script before a command runs.
 */
#include "app/Script.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>

#include "ads/AdsType.h"

namespace {

struct Arity {
    std::string_view verb;
    size_t min;
    size_t max;
};

// Commands the host knows, with how many words may follow them.
constexpr Arity kCommands[] = {
    {"frames", 1, 1}, {"wait", 1, 1},       {"until", 1, 3},   {"click", 1, 1}, {"drag", 2, 2},
    {"press", 2, 2},  {"move", 2, 2},       {"release", 2, 2}, {"set", 2, 2},   {"expect", 2, 3},
    {"state", 0, 0},  {"screenshot", 1, 1}, {"ads", 2, 2},     {"wheel", 1, 1},
};

// "expect words" alone, for every screen shown, is the one expect without a value.
bool CountFits(const Arity& arity, const ScriptCommand& c) {
    // The table's minimum of 2 for expect lets CheckExpect read a[1]; words alone gets by with 1,
    // and its branch does not read a[1].
    const bool words = c.verb == "expect" && !c.args.empty() && c.args[0] == "words";
    return c.args.size() >= (words ? 1 : arity.min) && c.args.size() <= arity.max;
}

std::vector<std::string> SplitWords(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// from_chars takes neither a leading plus nor blanks, and stopping before the end rejects text
// such as 5x; a number too large for an int fails through ec.
bool IsInteger(const std::string& text, int min, int max) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value >= min && value <= max;
}

// Seconds become a count of 1/60 s frames, which must fit an int.
constexpr double kMaxSeconds = 2147483647.0 / 60.0;
// Canvas coordinates are read as floats; far beyond the 720 x 1280 canvas nothing is hit anyway.
constexpr double kMaxCoordinate = 1e6;

// stod throws on text without a number and on one out of range, and used shows whether anything
// trails it. NaN fails the comparisons and infinity lies outside the range, so neither gets
// through.
bool IsNumber(const std::string& text, double min, double max) {
    try {
        size_t used = 0;
        const double value = std::stod(text, &used);
        return used == text.size() && value >= min && value <= max;
    } catch (const std::exception&) {
        return false;
    }
}

// A wheel turned a thousand notches in one go is a typing slip, not a scroll.
constexpr double kMaxNotches = 1000.0;

bool IsSeconds(const std::string& text) { return IsNumber(text, 0, kMaxSeconds); }

bool IsCoordinate(const std::string& text) { return IsNumber(text, -kMaxCoordinate, kMaxCoordinate); }

bool IsCell(const std::string& text) { return IsInteger(text, 0, 14); }

// Only the part before the colon is checked; without a colon find gives npos and substr takes the
// whole text, so Null and Person:NAME both pass.
bool IsKindAndName(const std::string& text) {
    const std::string kind = text.substr(0, text.find(':'));
    return kind == "Person" || kind == "Dinosaur" || kind == "Null";
}

std::string CheckExpect(const std::vector<std::string>& a) {
    const std::string& what = a[0];
    if (what == "coins" || what == "level") {
        return a.size() == 2 && IsInteger(a[1], INT32_MIN, INT32_MAX) ? "" : "expect " + what + " takes a whole number";
    }
    if (what == "cell") {
        if (a.size() != 3 || !IsCell(a[1])) return "expect cell takes a cell 0..14 and KIND[:NAME]";
        return IsKindAndName(a[2]) ? "" : "expect cell: the kind is Person, Dinosaur or Null";
    }
    if (what == "open" || what == "closed") return a.size() == 2 ? "" : "expect " + what + " takes a screen name";
    if (what == "log") return "";
    if (what == "sound") {
        return a.size() == 2 || IsInteger(a[2], 0, INT32_MAX) ? "" : "expect sound takes a sound name and a count";
    }
    if (what == "no-sound") return a.size() == 2 ? "" : "expect no-sound takes a sound name";
    if (what == "haptic") {
        return a.size() == 2 && IsInteger(a[1], 0, INT32_MAX) ? "" : "expect haptic takes a whole number of ticks";
    }
    if (what == "ad") {
        return AdsTypeNamed(a[1]) ? "" : "expect ad takes banner, interstitial or rewarded and a placement";
    }
    if (what == "text") return a.size() == 3 ? "" : "expect text takes SCREEN/PATH and the text";
    if (what == "words") return a.size() <= 2 ? "" : "expect words takes at most a screen name";
    return "expect does not know \"" + what + "\"";
}

// Runs after CountFits, so the words each verb indexes exist. ScriptRunner converts these words
// with stoi, stod and stof without checks of its own, so a limit loosened here reaches those
// calls.
std::string CheckArguments(const ScriptCommand& c) {
    const auto& a = c.args;
    if (c.verb == "frames" && !IsInteger(a[0], 0, INT32_MAX)) return "frames takes a whole number of frames";
    if (c.verb == "wait" && !IsSeconds(a[0])) return "wait takes a number of seconds";
    if (c.verb == "until" && a[0] == "battle-over") {
        if (a.size() > 2 || (a.size() == 2 && !IsSeconds(a[1])))
            return "until battle-over takes a time limit in seconds";
    } else if (c.verb == "until") {
        // The table allows until a single word for the sake of battle-over, so open or closed
        // without a screen name has to be caught here.
        if ((a[0] != "open" && a[0] != "closed") || a.size() < 2) {
            return "until takes open or closed, a screen name and seconds, or battle-over";
        }
        if (a.size() == 3 && !IsSeconds(a[2])) return "until: the time limit is a number of seconds";
    }
    if (c.verb == "drag" && (!IsCell(a[0]) || !IsCell(a[1]))) return "drag takes two player cells 0..14";
    if ((c.verb == "press" || c.verb == "move" || c.verb == "release") &&
        (!IsCoordinate(a[0]) || !IsCoordinate(a[1]))) {
        return c.verb + " takes canvas coordinates X Y";
    }
    if (c.verb == "wheel" && !IsNumber(a[0], -kMaxNotches, kMaxNotches)) {
        return "wheel takes the notches to turn, positive away from you (up), -1000 to 1000";
    }
    if (c.verb == "expect") return CheckExpect(a);
    if (c.verb == "ads") {
        const bool fill = a[0] == "fill" && (a[1] == "on" || a[1] == "off");
        const bool next = a[0] == "next" && (a[1] == "watch" || a[1] == "close" || a[1] == "fail");
        if (!fill && !next) return "ads takes fill on|off or next watch|close|fail";
    }
    return "";
}

// At most Script::kMaxBytes + 1 bytes of `in`, so that a text past the limit is told apart.
std::string ReadCapped(std::istream& in) {
    std::string text(Script::kMaxBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A shorter input ends the read early; gcount is the length that arrived, and the unused zero
    // bytes are cut off.
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

// The line after its first `words` words, without the blanks around it.
std::string RestAfterWords(std::string_view code, size_t words) {
    constexpr std::string_view kBlanks = " \t\r";
    size_t at = 0;
    for (size_t i = 0; i < words; ++i) {
        // Each turn skips blanks, then a word: in "expect log  a b" two turns stop at 10, right
        // after log. When the line ends with the last skipped word, at becomes npos, and the min
        // below keeps substr from throwing.
        at = code.find_first_not_of(kBlanks, at);
        at = code.find_first_of(kBlanks, at);
    }
    std::string text(code.substr(std::min(at, code.size())));
    text.erase(0, text.find_first_not_of(kBlanks));
    text.erase(text.find_last_not_of(kBlanks) + 1);
    return text;
}

// "expect log TEXT" and "expect text SCREEN/PATH TEXT" take the rest of the line, spaces
// included, as their text.
void TakeRestOfLineAsText(ScriptCommand& command, std::string_view code) {
    // This refers to the args being replaced; the new list copies a[1] before the assignment
    // discards the old words.
    const std::vector<std::string>& a = command.args;
    if (command.verb != "expect" || a.empty()) return;
    if (a[0] == "log" && a.size() >= 2) command.args = {"log", RestAfterWords(code, 2)};
    if (a[0] == "text" && a.size() >= 3) command.args = {"text", a[1], RestAfterWords(code, 3)};
}

}  // namespace

Script Script::Parse(std::string file, std::string_view text) {
    Script script;
    script.file_ = std::move(file);
    std::istringstream in{std::string(text)};
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank and comment lines count too, so the numbers match the file as an editor shows it.
        ++number;
        // Cut before splitting, so a # cannot appear in an argument, not even in the text of
        // expect log.
        const std::string_view code = std::string_view(line).substr(0, line.find('#'));
        std::vector<std::string> words = SplitWords(code);
        if (words.empty()) continue;
        ScriptCommand command{number, words[0], {words.begin() + 1, words.end()}};
        // Must come before the count check: "expect log a b c" has four words after the verb, one
        // over the limit of 3, and is left with two here.
        TakeRestOfLineAsText(command, code);
        const std::string where = script.file_ + ":" + std::to_string(number) + ": ";
        const Arity* arity = nullptr;
        for (const Arity& a : kCommands) {
            if (a.verb == command.verb) arity = &a;
        }
        if (arity == nullptr) throw ScriptError(where + "unknown command \"" + command.verb + "\"");
        if (!CountFits(*arity, command)) {
            throw ScriptError(where + command.verb + ": wrong number of arguments");
        }
        if (const std::string problem = CheckArguments(command); !problem.empty()) throw ScriptError(where + problem);
        script.commands_.push_back(std::move(command));
    }
    return script;
}

std::string Script::Where(const ScriptCommand& command) const { return file_ + ":" + std::to_string(command.line); }

std::string Script::Read(const std::filesystem::path& file) {
    std::error_code ec;
    // A folder may open as a stream and fail only on reading, so it is refused first; an error
    // from the query itself is left for the open below to report.
    if (file != "-" && std::filesystem::is_directory(file, ec))
        throw ScriptError(file.string() + ": is a folder, not a script");
    std::ifstream opened;
    if (file != "-") opened.open(file, std::ios::binary);
    std::istream& in = file == "-" ? std::cin : opened;
    if (!in) throw ScriptError(file.string() + ": cannot read the script");
    std::string text = ReadCapped(in);
    // Reaching the end early sets eof and fail but not bad, so a short script passes and only a
    // true read error throws.
    if (in.bad()) throw ScriptError(file.string() + ": cannot read the script");
    if (text.size() > kMaxBytes) {
        throw ScriptError(file.string() + ": longer than " + std::to_string(kMaxBytes / 1024) +
                          " KiB, too long for a script");
    }
    return text;
}
