#include "app/ScriptRunner.h"

#include <charconv>
#include <cmath>
#include <ostream>

#include "app/HeadlessHost.h"
#include "app/StateReport.h"
#include "core/GamTools.h"
#include "platform/Log.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;

bool ParseInt(const std::string& text, int& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

std::string Mismatch(const std::string& what, const std::string& expected, const std::string& actual) {
    return "expected " + what + " " + expected + ", got " + actual;
}

}  // namespace

int ScriptRunner::Run(const Script& script) {
    for (const ScriptCommand& command : script.Commands()) {
        if (const std::string failure = Execute(command); !failure.empty()) {
            platform::Log::Error(script.Where(command) + ": " + failure);
            return 1;
        }
    }
    return 0;
}

std::string ScriptRunner::Execute(const ScriptCommand& c) {
    if (c.verb == "frames") {
        host_.Advance(std::stoi(c.args[0]));
    } else if (c.verb == "wait") {
        host_.Advance(static_cast<int>(std::lround(std::stod(c.args[0]) / kFrameSeconds)));
    } else if (c.verb == "set") {
        int number = 0;
        if (ParseInt(c.args[1], number)) {
            host_.Session().Store().SetInt(c.args[0], number);
        } else {
            host_.Session().Store().SetString(c.args[0], c.args[1]);
        }
    } else if (c.verb == "expect") {
        return Expect(c);
    } else if (c.verb == "state") {
        out_ << StateReport() << std::endl;
    } else if (c.verb == "screenshot") {
        if (!host_.Screenshot(c.args[0])) return "could not write " + c.args[0];
    }
    return "";
}

std::string ScriptRunner::Expect(const ScriptCommand& c) {
    const std::string& what = c.args[0];
    const std::string& expected = c.args[1];
    if (what == "log") {
        return platform::Log::Contains(expected) ? "" : "expected a log line containing \"" + expected + "\"";
    }
    int value = 0;
    if (!ParseInt(expected, value)) return "expect " + what + " takes a whole number";
    const int actual = what == "coins" ? GamTools::Coin() : GamTools::Level();
    return actual == value ? "" : Mismatch(what, expected, std::to_string(actual));
}
