/*
 * Carries out the commands of a parsed script in order and stops at the first one that returns a
 * failure text. Run hands each command to Execute, which sends gestures to PointerDriver, settings
 * to the session, waits to the host's frames and expectations to GameProbe, ScriptChecks, GamTools
 * or the log. An expect advances no frames itself, so it sees the state that the commands before
 * it left. Words are converted to numbers on the strength of the checks in Script::Parse.
 */
#include "app/ScriptRunner.h"

#include <charconv>
#include <cmath>
#include <ostream>

#include "app/GameProbe.h"
#include "app/HeadlessHost.h"
#include "app/ScriptChecks.h"
#include "app/StateReport.h"
#include "core/GamTools.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr float kDefaultUntilSeconds = 60.0f;

// Rounds instead of cutting off, since the float 1/60 is slightly above the true value: 60 s come
// to about 3599.9998 frames, which must count as 3600. 0.5 s is 30 frames, and less than half a
// frame is none.
int FramesFor(double seconds) { return static_cast<int>(std::lround(seconds / kFrameSeconds)); }

// True only when the whole text is a number that fits an int. Text such as 12abc returns false yet
// has already set value to 12.
bool ParseInt(const std::string& text, int& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

glm::vec2 PointOf(const ScriptCommand& c) { return {std::stof(c.args[0]), std::stof(c.args[1])}; }

}  // namespace

int ScriptRunner::Run(const Script& script) {
    for (const ScriptCommand& command : script.Commands()) {
        if (const std::string failure = Execute(command); !failure.empty()) {
            platform::Log::Error("{}: {}", script.Where(command), failure);
            return 1;
        }
    }
    return 0;
}

std::string ScriptRunner::Execute(const ScriptCommand& c) {
    if (c.verb == "frames") {
        host_.Advance(std::stoi(c.args[0]));
    } else if (c.verb == "wait") {
        host_.Advance(FramesFor(std::stod(c.args[0])));
    } else if (c.verb == "until") {
        return Until(c);
    } else if (c.verb == "click") {
        return pointer_.Click(c.args[0]);
    } else if (c.verb == "drag") {
        return pointer_.Drag(std::stoi(c.args[0]), std::stoi(c.args[1]));
    } else if (c.verb == "press") {
        pointer_.Press(PointOf(c));
    } else if (c.verb == "move") {
        pointer_.Move(PointOf(c));
    } else if (c.verb == "release") {
        pointer_.Release(PointOf(c));
    } else if (c.verb == "wheel") {
        pointer_.Wheel(std::stof(c.args[0]));
    } else if (c.verb == "ads") {
        Ads(c.args[0], c.args[1]);
    } else if (c.verb == "set") {
        Set(c.args[0], c.args[1]);
    } else if (c.verb == "expect") {
        return Expect(c);
    } else if (c.verb == "state") {
        out_ << StateReport() << std::endl;
    } else if (c.verb == "screenshot") {
        if (!host_.Screenshot(c.args[0])) return "could not write " + c.args[0];
    }
    return "";
}

void ScriptRunner::Ads(const std::string& what, const std::string& how) {
    platform::HouseAdService& ads = host_.Session().Ads();
    if (what == "fill") {
        ads.SetFill(how == "on");
    } else if (how == "watch") {
        ads.SetNextOutcome(platform::HouseAdService::Outcome::Watch);
    } else if (how == "close") {
        ads.SetNextOutcome(platform::HouseAdService::Outcome::Close);
    } else {
        ads.SetNextOutcome(platform::HouseAdService::Outcome::Fail);
    }
}

void ScriptRunner::Set(const std::string& key, const std::string& value) {
    int number = 0;
    // A value is stored as a number only when all of it reads as an int: 100 goes to SetInt, while
    // 3.5, 12abc and 3000000000 are stored as text.
    if (ParseInt(value, number)) {
        host_.Session().Store().SetInt(key, number);
    } else {
        host_.Session().Store().SetString(key, value);
    }
    // The coin label and the buy buttons' faces follow the coins only when told.
    if (key == GamTools::CoinKey) GamTools::NotifyCoinChanged();
}

std::string ScriptRunner::Until(const ScriptCommand& c) {
    if (c.args[0] == "battle-over") {
        const double limit = c.args.size() == 2 ? std::stod(c.args[1]) : kDefaultUntilSeconds;
        // The state is tested before each frame and once more after the last: a limit of 1 s runs
        // up to 60 frames, and a battle decided on the 60th still counts. Any state but "fighting"
        // ends the wait, so it returns at once when no battle is being fought yet.
        for (int frame = 0, last = FramesFor(limit); GameProbe::BattleState() == "fighting"; ++frame) {
            if (frame >= last) return "the battle was not decided within " + c.args.back() + " s";
            host_.Advance(1);
        }
        return "";
    }
    const bool wantOpen = c.args[0] == "open";
    const std::string& screen = c.args[1];
    const double limit = c.args.size() == 3 ? std::stod(c.args[2]) : kDefaultUntilSeconds;
    // Counts frames as above; a screen already in the wanted state costs none, and a limit of 0
    // checks once without running a frame.
    for (int frame = 0, last = FramesFor(limit); GameProbe::IsOpen(screen) != wantOpen; ++frame) {
        if (frame >= last)
            return screen + " did not " + (wantOpen ? "open" : "close") + " within " + c.args.back() + " s";
        host_.Advance(1);
    }
    return "";
}

std::string ScriptRunner::Expect(const ScriptCommand& c) {
    const std::string& what = c.args[0];
    // The last word is the value in the forms with two words and with three. When an optional
    // value is left out this is the word before it, so sound, ad and words look at the size first.
    const std::string& expected = c.args.back();
    if (what == "log") {
        return platform::Log::Contains(expected) ? "" : "expected a log line containing \"" + expected + "\"";
    }
    if (what == "open" || what == "closed") {
        const bool open = GameProbe::IsOpen(expected);
        return open == (what == "open") ? "" : "expected " + expected + " " + what;
    }
    if (what == "cell") {
        const std::string actual = GameProbe::PlayerCell(std::stoi(c.args[1]));
        // "Dinosaur" alone checks only the kind.
        const bool matches = expected.find(':') == std::string::npos ? actual.substr(0, actual.find(':')) == expected
                                                                     : actual == expected;
        return matches ? "" : "expected cell " + c.args[1] + " " + expected + ", got " + actual;
    }
    if (what == "sound") {
        return ScriptChecks::Played(c.args[1], c.args.size() == 3 ? std::optional(std::stoi(expected)) : std::nullopt);
    }
    if (what == "no-sound") return ScriptChecks::NotPlayed(expected);
    if (what == "haptic") return ScriptChecks::Felt(std::stoi(expected));
    if (what == "ad") {
        return ScriptChecks::AdAsked(c.args[1], c.args.size() == 3 ? std::optional(expected) : std::nullopt);
    }
    if (what == "text") return ScriptChecks::LabelReads(c.args[1], expected);
    if (what == "words") return ScriptChecks::ShowsWords(c.args.size() == 2 ? expected : "");
    // Parse lets no other word through, so what is coins or level here, and its value is known to
    // be a whole number.
    int wanted = 0;
    ParseInt(expected, wanted);
    const int value = what == "coins" ? GamTools::Coin() : GamTools::Level();
    return value == wanted ? "" : "expected " + what + " " + expected + ", got " + std::to_string(value);
}
