/*
 * Starts the long-run scripts with wrong arguments and checks that they refuse them with exit code
 * 2, a message naming the bad value and the usage line. RunScript does the call through the shell;
 * the table in the test holds the cases.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

struct ScriptRun {
    int exitCode = -1;
    std::string output;
};

// The script run on this build, so that an argument it lets through really starts the test.
ScriptRun RunScript(const std::string& script, const std::string& arguments) {
    // The scripts folder is a sibling of the tests folder. REX_TESTS must not end in a slash, or
    // parent_path would only strip the slash and stay inside tests.
    const fs::path path = fs::path(REX_TESTS).parent_path() / "scripts" / script;
    const std::string build = fs::path(REX_BINARY).parent_path().string();
    // The arguments are left unquoted for the shell to split: "3 seven" arrives as two arguments
    // and '' as a single empty one.
    const std::string command = "'" + path.string() + "' '" + build + "' " + arguments + " 2>&1";
    ScriptRun run;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 4096> buffer{};
    for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) run.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    // An end other than a normal exit gives -1, which cannot pass for the expected 2.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace

// A count that is not a positive whole number used to run nothing and report success.
TEST(LongRunScripts, ACountOrSeedThatIsNoWholeNumberExitsTwoWithTheUsage) {
    // The SEED cases give a good count first, so that the seed is what gets refused. 99999999999
    // is all digits but does not fit in 32 bits, where the largest signed value is 2147483647.
    const struct {
        const char* script;
        const char* arguments;
        const char* says;
    } cases[] = {
        {"crash-test", "-5", "KILLS must be a positive whole number, not '-5'"},
        {"crash-test", "0", "KILLS must be a positive whole number, not '0'"},
        {"crash-test", "2.5", "KILLS must be a positive whole number, not '2.5'"},
        {"crash-test", "99999999999", "KILLS must be a positive whole number"},
        {"crash-test", "''", "KILLS must be a positive whole number, not ''"},
        {"crash-test", "3 seven", "SEED must be a whole number, not 'seven'"},
        {"crash-test", "3 1 extra", "expected a build folder, then at most"},
        {"monkey-run", "abc", "FRAMES must be a positive whole number, not 'abc'"},
        {"monkey-run", "''", "FRAMES must be a positive whole number, not ''"},
        {"monkey-run", "10 -1", "SEED must be a whole number, not '-1'"},
    };
    for (const auto& c : cases) {
        const ScriptRun run = RunScript(c.script, c.arguments);
        const std::string what = std::string(c.script) + " BUILD " + c.arguments;
        // These checks do not stop the loop, so one run lists all the cases that fail; what tells
        // them apart.
        EXPECT_EQ(run.exitCode, 2) << what << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << what << "\n" << run.output;
        EXPECT_NE(run.output.find("usage: scripts/" + std::string(c.script) + " BUILD"), std::string::npos)
            << what << "\n"
            << run.output;
    }
}
