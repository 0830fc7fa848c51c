#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// A window run on a video driver that does not exist: the game starts, and no window can be made.
TEST(WindowHostTest, WithoutADisplayTheRunSaysSoAndHowToPlayHeadless) {
    const fs::path data = fs::temp_directory_path() / ("rex-nodisplay-" + std::to_string(::getpid()));
    fs::remove_all(data);
    const std::string command = "SDL_VIDEODRIVER=no-such-driver SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null " +
                                std::string(REX_BINARY) + " --data-dir '" + data.string() + "' 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::array<char, 4096> buffer{};
    for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) output.append(buffer.data(), n);
    const int status = pclose(pipe);
    fs::remove_all(data);

    ASSERT_TRUE(WIFEXITED(status)) << "the run crashed: " << output;
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    EXPECT_NE(output.find("WindowHost: no window to play in"), std::string::npos) << output;
    EXPECT_NE(output.find("without a display the game plays headless"), std::string::npos) << output;
}

}  // namespace
