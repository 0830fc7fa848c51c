/*
 * Checks how the game answers scripts and command lines it cannot use, and how it reports a
 * reading check that fails. The first three tests hand text straight to Script::Parse, mostly
 * through ParseOutcome, which turns a result or an error into one string to compare. The last two
 * write scripts into a temporary folder, start the game with hostile::RunGame, and look at its
 * exit code and output. Exit code 2 means the script or the arguments could not be run, 1 means a
 * check failed while the script ran, and 0 means success. Script errors read as file, line, then
 * reason, with lines counted from 1.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Script.h"
#include "hostile/GameRun.h"

namespace {

// "ok", or the ScriptError's message.
std::string ParseOutcome(const std::string& text) {
    try {
        // The parsed script is dropped, since only acceptance matters here. An exception of
        // another type is not caught, so it fails the calling test instead of passing as a
        // message.
        Script::Parse("bad.rexs", text);
        return "ok";
    } catch (const ScriptError& e) {
        return e.what();
    }
}

}  // namespace

// Puts one bad line at a time into an otherwise valid script and compares the whole message, so a
// change to the wording of an error must be made here too.
TEST(ScriptHostileTest, EveryKindOfBadLineIsRefusedWithFileLineAndReason) {
    struct Case {
        std::string line;
        std::string reason;
    };
    // Many rows sit just past a limit: 2147483648 is one more than the largest int, and cell 15 is
    // one past the last cell, 14. 1e-400 is too small for a double and is refused, not rounded to
    // zero. Names are matched by case, so Frames and Rewarded fail, and blanks after a label path
    // do not count as its text.
    const Case cases[] = {
        {"jump 3", "unknown command \"jump\""},
        {"Frames 3", "unknown command \"Frames\""},
        {"frames", "frames: wrong number of arguments"},
        {"frames 1 2", "frames: wrong number of arguments"},
        {"frames -1", "frames takes a whole number of frames"},
        {"frames 2147483648", "frames takes a whole number of frames"},
        {"frames 1.5", "frames takes a whole number of frames"},
        {"wait -0.5", "wait takes a number of seconds"},
        {"wait nan", "wait takes a number of seconds"},
        {"wait inf", "wait takes a number of seconds"},
        {"wait 1e300", "wait takes a number of seconds"},
        {"wait 1e-400", "wait takes a number of seconds"},
        {"wait 2s", "wait takes a number of seconds"},
        {"until open", "until takes open or closed, a screen name and seconds, or battle-over"},
        {"until shown GamUI", "until takes open or closed, a screen name and seconds, or battle-over"},
        {"until open GamUI forever", "until: the time limit is a number of seconds"},
        {"until closed GamUI 1e300", "until: the time limit is a number of seconds"},
        {"until battle-over inf", "until battle-over takes a time limit in seconds"},
        {"until battle-over 5 6", "until battle-over takes a time limit in seconds"},
        {"click", "click: wrong number of arguments"},
        {"drag 0 15", "drag takes two player cells 0..14"},
        {"drag -1 3", "drag takes two player cells 0..14"},
        {"drag a b", "drag takes two player cells 0..14"},
        {"press 1e300 5", "press takes canvas coordinates X Y"},
        {"move nan 5", "move takes canvas coordinates X Y"},
        {"release 5 -inf", "release takes canvas coordinates X Y"},
        {"set Coin", "set: wrong number of arguments"},
        {"expect coins 2147483648", "expect coins takes a whole number"},
        {"expect level one", "expect level takes a whole number"},
        {"expect cell 15 Null", "expect cell takes a cell 0..14 and KIND[:NAME]"},
        {"expect cell 3 Robot:Rex", "expect cell: the kind is Person, Dinosaur or Null"},
        {"expect open", "expect: wrong number of arguments"},
        {"expect weather sunny", "expect does not know \"weather\""},
        {"expect sound", "expect: wrong number of arguments"},
        {"expect sound 购买 twice", "expect sound takes a sound name and a count"},
        {"expect sound 购买 -1", "expect sound takes a sound name and a count"},
        {"expect sound 购买 1 2", "expect: wrong number of arguments"},
        {"expect no-sound 购买 0", "expect no-sound takes a sound name"},
        {"expect haptic", "expect: wrong number of arguments"},
        {"expect haptic two", "expect haptic takes a whole number of ticks"},
        {"expect haptic 1 2", "expect haptic takes a whole number of ticks"},
        {"expect ad video", "expect ad takes banner, interstitial or rewarded and a placement"},
        {"expect ad Rewarded reward", "expect ad takes banner, interstitial or rewarded and a placement"},
        {"expect ad rewarded reward now", "expect: wrong number of arguments"},
        {"expect text GamUI/Coin/Label", "expect text takes SCREEN/PATH and the text"},
        {"expect text GamUI/Coin/Label   ", "expect text takes SCREEN/PATH and the text"},
        {"wheel", "wheel: wrong number of arguments"},
        {"wheel down", "wheel takes the notches to turn, positive away from you (up), -1000 to 1000"},
        {"wheel -1e9", "wheel takes the notches to turn, positive away from you (up), -1000 to 1000"},
        {"wheel nan", "wheel takes the notches to turn, positive away from you (up), -1000 to 1000"},
        {"ads fill maybe", "ads takes fill on|off or next watch|close|fail"},
        {"ads next skip", "ads takes fill on|off or next watch|close|fail"},
        {"state now", "state: wrong number of arguments"},
        {"screenshot", "screenshot: wrong number of arguments"},
        {"\x01frames 2", "unknown command \"\x01frames\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseOutcome("# a comment\n\nframes 1\r\n" + c.line + "\nstate\n"), "bad.rexs:4: " + c.reason)
            << c.line;
    }
}

TEST(ScriptHostileTest, TextChecksTakeTheRestOfTheLineAsTheirText) {
    // Blanks inside the text survive, while those before it, those after it and the # comment go:
    // "   LEVEL  1 \t# the ribbon" becomes "LEVEL  1". The second line does the same for log, with
    // a leading tab and a "\r\n" ending.
    const Script script = Script::Parse("ok.rexs",
                                        "expect text GamUI/Text   LEVEL  1 \t# the ribbon\n"
                                        "\texpect  log a  b\r\n");
    // An ASSERT, because indexing the commands below would be out of range if fewer than two were
    // parsed.
    ASSERT_EQ(script.Commands().size(), 2u);
    EXPECT_EQ(script.Commands()[0].args, (std::vector<std::string>{"text", "GamUI/Text", "LEVEL  1"}));
    EXPECT_EQ(script.Commands()[1].args, (std::vector<std::string>{"log", "a  b"}));
}

TEST(ScriptHostileTest, HugeAndEmptyTextsAreReadOrRefusedWhole) {
    EXPECT_EQ(ParseOutcome(""), "ok");
    EXPECT_EQ(ParseOutcome(std::string(1 << 20, '\n')), "ok");
    // Parse takes 10 MiB without complaint, so the 1024 KiB limit tested further down belongs to
    // reading a script from a file or standard input, not to parsing.
    EXPECT_EQ(ParseOutcome("# " + std::string(10 * 1024 * 1024, 'x')), "ok");
    EXPECT_EQ(ParseOutcome("expect log " + std::string(10 * 1024 * 1024, 'x')), "ok");
    const std::string huge = ParseOutcome(std::string(10 * 1024 * 1024, 'x'));
    // The message quotes the unknown word, here 10 MiB long, so just its start is compared: rfind
    // from position 0 can match nowhere else. A failure prints 80 characters of it.
    EXPECT_EQ(huge.rfind("bad.rexs:1: unknown command \"xxx", 0), 0u) << huge.substr(0, 80);
    EXPECT_EQ(ParseOutcome("frames 1\nframes 1\nframes " + std::string(100000, '9')),
              "bad.rexs:3: frames takes a whole number of frames");
}

TEST(ScriptHostileTest, ACommandLineThatCannotBeRunExitsTwoWithAClearMessage) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder, and
    // the removal below clears anything left by an earlier process with the same id.
    const fs::path dir = fs::temp_directory_path() / ("rex-hostile-command-line-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // Makes the parent folder as well, which the two files below need, and gives a folder the name
    // of a script.
    fs::create_directories(dir / "folder.rexs");
    std::ofstream(dir / "long.rexs") << std::string(Script::kMaxBytes + 1, '\n');
    // "frames 1\n" is 9 bytes, so this file is exactly kMaxBytes long, the longest accepted;
    // long.rexs is one byte over.
    std::ofstream(dir / "just-right.rexs") << std::string(Script::kMaxBytes - 9, '\n') << "frames 1\n";
    const std::string data = " --data-dir '" + (dir / "data").string() + "'";
    struct Case {
        std::string arguments;
        int exitCode;
        std::string message;
    };
    // /dev/zero never ends, so its two rows finish only if reading stops at the limit. The quotes
    // and the < are shell syntax and count on the command going through a shell. Levels 0 and 61
    // and battle counts 0 and 100001 lie just outside their ranges.
    const Case cases[] = {
        {"--headless --script '" + (dir / "folder.rexs").string() + "'", 2, "folder.rexs: is a folder, not a script"},
        {"--headless --script /dev/zero", 2, "/dev/zero: longer than 1024 KiB, too long for a script"},
        {"--headless --script - < /dev/zero", 2, "-: longer than 1024 KiB, too long for a script"},
        {"--headless --script '" + (dir / "long.rexs").string() + "'", 2, "long.rexs: longer than 1024 KiB"},
        {"--headless --script '" + (dir / "nothing.rexs").string() + "'", 2, "nothing.rexs: cannot read the script"},
        {"--headless --script '" + (dir / "just-right.rexs").string() + "'", 0, ""},
        {"--headless --frames -1", 2, "Value -1 not in range 0 to 2147483647"},
        {"sim --level 0", 2, "--level: 0: expected a level from 1 to 60"},
        {"sim --level 61", 2, "--level: 61: expected a level from 1 to 60"},
        {"sim --level -5", 2, "--level: -5: expected a level from 1 to 60"},
        {"sim --level 1 --battles 0", 2, "Value 0 not in range 1 to 100000"},
        {"autoplay --battles 100001", 2, "Value 100001 not in range 1 to 100000"},
    };
    for (const Case& c : cases) {
        const hostile::GameRun run = hostile::RunGame(c.arguments + data);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << "\n" << run.output.substr(0, 2000);
        // The successful case has an empty message, which find locates at position 0, so this
        // check passes for it whatever was printed.
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n" << run.output.substr(0, 2000);
        if (c.exitCode == 2) {
            EXPECT_LT(run.output.size(), 2000u) << c.arguments << ": a message, not a flood";
        }
    }
    fs::remove_all(dir);
}

// The scripts here parse and start, then fail at their last line, which is why the exit code is 1
// and not 2.
TEST(ScriptHostileTest, AFailedReadingCheckExitsOneSayingWhatItExpectedAndFound) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("rex-hostile-reading-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    struct Case {
        std::string line;
        std::string message;
    };
    // These expectations rest on a new save: the ribbon reads "LEVEL 1" when the game has no
    // progress stored.
    const Case cases[] = {
        {"expect text GamUI/Text LEVEL 2", "expected GamUI/Text to read \"LEVEL 2\", it reads \"LEVEL 1\""},
        {"expect text GamUI/Coin 0", "expected GamUI/Coin to read \"0\": the widget is not a label"},
        {"expect ad interstitial", "expected an ad interstitial asked for, got banner banner"},
        {"expect no-sound 购物", "there is no sound entry \"购物\""},
    };
    for (const Case& c : cases) {
        std::ofstream(dir / "check.rexs") << "set Guide 0\nuntil open GamUI 5\n" << c.line << "\n";
        const hostile::GameRun run = hostile::RunGame("--headless --script '" + (dir / "check.rexs").string() +
                                                      "' --data-dir '" + (dir / "data").string() + "'");
        EXPECT_EQ(run.exitCode, 1) << c.line << "\n" << run.output.substr(0, 2000);
        EXPECT_NE(run.output.find("check.rexs:3: " + c.message), std::string::npos) << c.line << "\n"
                                                                                    << run.output.substr(0, 2000);
        // Removes what the run saved, so that the next case starts from an empty data folder too.
        fs::remove_all(dir / "data");
    }
    fs::remove_all(dir);
}
