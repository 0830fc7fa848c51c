#include <gtest/gtest.h>

#include <SDL_image.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "app/GameProbe.h"
#include "app/HeadlessHost.h"
#include "core/GamTools.h"
#include "platform/render/Renderer.h"
#include "platform/save/KeyValueStore.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kPatience = std::chrono::seconds(20);
constexpr auto kPoll = std::chrono::milliseconds(50);
// Mean colours of one spot in the window and in the headless picture differ by scaling only.
constexpr int kColourTolerance = 24;

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

bool Near(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) <= kColourTolerance && std::abs(a.g - b.g) <= kColourTolerance &&
           std::abs(a.b - b.b) <= kColourTolerance;
}

bool HasTool(const std::string& name) { return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0; }

std::string Output(const std::string& command) {
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return text;
    std::array<char, 4096> buffer{};
    for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) text.append(buffer.data(), n);
    pclose(pipe);
    return text;
}

bool WaitFor(const std::function<bool()>& done) {
    for (const auto until = Clock::now() + kPatience; Clock::now() < until; std::this_thread::sleep_for(kPoll)) {
        if (done()) return true;
    }
    return false;
}

// A child process of the test, ended with it.
class Child {
public:
    // Its output goes to `outputFile` (none: nowhere), unless it keeps the test's (`keepFd`).
    Child(std::vector<std::string> args, const std::vector<std::string>& env, int keepFd = -1,
          const std::string& outputFile = "/dev/null") {
        pid_ = fork();
        if (pid_ != 0) return;
        for (const std::string& setting : env) putenv(const_cast<char*>(setting.c_str()));
        if (keepFd < 0) {
            const int output = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(output, STDOUT_FILENO);
            dup2(output, STDERR_FILENO);
        }
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    // Asked to end first, so that Xvfb removes its lock file.
    ~Child() {
        if (pid_ <= 0 || exited_) return;
        kill(pid_, SIGTERM);
        if (Wait() >= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    // The exit code once the process has ended within the patience, else -1.
    int Wait() {
        int status = 0;
        if (!WaitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; })) return -1;
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
};

// A window's picture as xwd writes it: a big-endian header, a colour map, then the pixels.
class WindowPicture {
public:
    bool Capture(const std::string& display, const std::string& window) {
        const std::string data = Output("DISPLAY=" + display + " xwd -silent -id " + window + " 2>/dev/null");
        if (data.size() < 100) return false;
        const auto field = [&](size_t i) {
            const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + i * 4;
            return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
                   static_cast<uint32_t>(p[2]) << 8 | p[3];
        };
        width_ = static_cast<int>(field(4));
        height_ = static_cast<int>(field(5));
        lsbFirst_ = field(7) == 0;
        bytesPerLine_ = field(12);
        pixels_ = field(0) + field(19) * 12;
        if (field(11) != 32 || pixels_ + bytesPerLine_ * static_cast<size_t>(height_) > data.size()) return false;
        data_ = data;
        return true;
    }
    // The mean colour of the square of `radius` pixels around (x, y).
    Rgb MeanAround(int x, int y, int radius) const {
        Rgb sum;
        int count = 0;
        for (int py = std::max(y - radius, 0); py <= std::min(y + radius, height_ - 1); ++py) {
            for (int px = std::max(x - radius, 0); px <= std::min(x + radius, width_ - 1); ++px) {
                const auto* p =
                    reinterpret_cast<const unsigned char*>(data_.data()) + pixels_ + py * bytesPerLine_ + px * 4;
                sum.r += lsbFirst_ ? p[2] : p[1];
                sum.g += lsbFirst_ ? p[1] : p[2];
                sum.b += lsbFirst_ ? p[0] : p[3];
                ++count;
            }
        }
        return count == 0 ? Rgb{} : Rgb{sum.r / count, sum.g / count, sum.b / count};
    }

private:
    std::string data_;
    int width_ = 0;
    int height_ = 0;
    bool lsbFirst_ = true;
    size_t bytesPerLine_ = 0;
    size_t pixels_ = 0;
};

// What the headless game shows of the main screen, for the window to be held against.
struct MainScreen {
    std::map<std::string, glm::vec2> spots;
    std::map<std::string, Rgb> colours;
};

Rgb CanvasMean(SDL_Surface* picture, glm::vec2 at, int radius) {
    Rgb sum;
    int count = 0;
    const auto* pixels = static_cast<const uint32_t*>(picture->pixels);
    for (int y = static_cast<int>(at.y) - radius; y <= static_cast<int>(at.y) + radius; ++y) {
        for (int x = static_cast<int>(at.x) - radius; x <= static_cast<int>(at.x) + radius; ++x) {
            Uint8 r = 0;
            Uint8 g = 0;
            Uint8 b = 0;
            SDL_GetRGB(pixels[y * picture->pitch / 4 + x], picture->format, &r, &g, &b);
            sum.r += r;
            sum.g += g;
            sum.b += b;
            ++count;
        }
    }
    return {sum.r / count, sum.g / count, sum.b / count};
}

}  // namespace

class WindowOnXvfb : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HasTool("Xvfb"))
            GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it): no real-window test";
        ASSERT_TRUE(HasTool("xdotool") && HasTool("xwd") && HasTool("xwininfo"))
            << "xdotool, xwd (x11-apps) and xwininfo (x11-utils) are needed beside Xvfb";
        dir_ = fs::temp_directory_path() / ("rex-window-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir_);
    }

    // A finished tutorial, the soldier known and coins for it; what the main screen looks like.
    MainScreen PrepareSave() {
        LaunchOptions options;
        options.mode = LaunchMode::Headless;
        options.dataDir = dir_ / "data";
        options.assetsDir = REX_ASSETS;
        {
            HeadlessHost first(options);
            first.Session().Store().SetInt("Guide", 0);
            first.Session().Store().SetInt("UnlockRookie", 1);
            first.Session().Store().SetInt("Coin", 500);
        }
        // A second launch reads the save at start, as the window's will.
        HeadlessHost host(options);
        for (int frame = 0; frame < 600 && !GameProbe::IsOpen("GamUI"); ++frame) host.Advance(1);
        host.Advance(30);
        MainScreen screen;
        std::string why;
        // Clear of the banner strip, whose height the ad layer decides.
        for (const char* widget : {"GamUI/ShopButs/shopPersonBut", "GamUI/ShopButs/shopDinosaurBut"}) {
            if (const auto centre = GameProbe::WidgetCentre(widget, why)) screen.spots[widget] = *centre;
        }
        if (const auto cell = GameProbe::CellPoint(0)) screen.spots["cell 0"] = *cell;
        if (const auto cell = GameProbe::CellPoint(7)) screen.spots["cell 7"] = *cell;
        if (const auto unit = GameProbe::UnitPoint(12)) screen.spots["unit 12"] = *unit;
        const fs::path reference = dir_ / "reference.png";
        EXPECT_TRUE(host.Screenshot(reference));
        SDL_Surface* loaded = IMG_Load(reference.string().c_str());
        SDL_Surface* picture =
            loaded == nullptr ? nullptr : SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        for (const auto& [name, at] : screen.spots) {
            if (picture != nullptr) screen.colours[name] = CanvasMean(picture, at, kSpotRadius);
        }
        SDL_FreeSurface(picture);
        SDL_FreeSurface(loaded);
        // The window's launch must not open on an interstitial.
        host.Session().Store().SetInt("IsOnceOpenGame", 1);
        return screen;
    }

    // Where a canvas point lies in the window: the canvas is scaled to fit and centred.
    glm::ivec2 InWindow(glm::vec2 canvas) const {
        const float scale = std::min(static_cast<float>(size_.x) / platform::Renderer::kCanvasWidth,
                                     static_cast<float>(size_.y) / platform::Renderer::kCanvasHeight);
        const glm::vec2 margin =
            (glm::vec2(size_) -
             glm::vec2(platform::Renderer::kCanvasWidth, platform::Renderer::kCanvasHeight) * scale) *
            0.5f;
        return glm::ivec2(margin + canvas * scale);
    }

    bool Shows(const MainScreen& screen, const std::string& spot) {
        WindowPicture picture;
        if (!picture.Capture(display_, window_)) {
            seen_ = "no picture of the window";
            return false;
        }
        const glm::ivec2 at = InWindow(screen.spots.at(spot));
        const Rgb window = picture.MeanAround(at.x, at.y, WindowRadius());
        const Rgb wanted = screen.colours.at(spot);
        seen_ = spot + " at window " + std::to_string(at.x) + "," + std::to_string(at.y) + ": " + Text(window) +
                ", headless " + Text(wanted);
        return Near(window, wanted);
    }

    static std::string Text(Rgb c) {
        return std::to_string(c.r) + "/" + std::to_string(c.g) + "/" + std::to_string(c.b);
    }

    int WindowRadius() const { return std::max(1, InWindow({kSpotRadius, 0}).x - InWindow({0, 0}).x); }

    // The window is found once it has a size: on a busy machine it can be named before the
    // window system has laid it out.
    bool FindWindow() {
        const std::string x = "DISPLAY=" + display_ + " xdotool ";
        return WaitFor([&] {
            window_ = Output(x + "search --name '^Rex & Rifles$' 2>/dev/null");
            if (window_.empty()) return false;
            window_ = window_.substr(0, window_.find('\n'));
            std::map<std::string, int> geometry;
            std::istringstream lines(Output(x + "getwindowgeometry --shell " + window_ + " 2>/dev/null"));
            for (std::string line; std::getline(lines, line);) {
                if (const size_t eq = line.find('='); eq != std::string::npos)
                    geometry[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
            }
            origin_ = {geometry["X"], geometry["Y"]};
            size_ = {geometry["WIDTH"], geometry["HEIGHT"]};
            return size_.x > 0 && size_.y > 0;
        });
    }

    // Xvfb picks a free display and writes its number to the pipe; display_ stays empty if it
    // does not start.
    std::unique_ptr<Child> StartXvfb() {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return nullptr;
        auto xvfb = std::make_unique<Child>(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(pipeFds[1]),
                                                                     "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
                                            std::vector<std::string>{}, pipeFds[1]);
        close(pipeFds[1]);
        std::string number;
        for (char c; read(pipeFds[0], &c, 1) == 1 && c != '\n';) number += c;
        close(pipeFds[0]);
        if (!number.empty()) display_ = ":" + number;
        return xvfb;
    }

    // The X11 and D-Bus client libraries leak a few blocks at exit; the sanitizer build's leak
    // check is for our code, which every other test covers, so it is off for the window game.
    std::unique_ptr<Child> StartGame(const std::vector<std::string>& options = {}) const {
        std::vector<std::string> args{REX_BINARY, "--data-dir", (dir_ / "data").string()};
        args.insert(args.end(), options.begin(), options.end());
        return std::make_unique<Child>(
            args,
            std::vector<std::string>{"DISPLAY=" + display_, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                     "ALSOFT_DRIVERS=null", "ASAN_OPTIONS=detect_leaks=0"},
            -1, (dir_ / "game.log").string());
    }
    // Waits for the game's message box and presses its OK; false when none appears.
    bool ReadTheBox() const {
        // xdotool's search does not read the UTF-8 name SDL gives its box; xwininfo does.
        std::string box;
        if (!WaitFor([&] {
                box = Output("DISPLAY=" + display_ + " xwininfo -name 'Rex & Rifles' 2>/dev/null");
                return !box.empty();
            })) {
            return false;
        }
        const auto number = [&](const std::string& label) {
            return std::atoi(box.c_str() + box.find(label) + label.size());
        };
        const glm::ivec2 centre = glm::ivec2(number("Absolute upper-left X:"), number("Absolute upper-left Y:")) +
                                  glm::ivec2(number("Width:"), number("Height:")) / 2;
        // Without a window manager the keyboard follows the pointer; Return presses the box's OK.
        return std::system(("DISPLAY=" + display_ + " xdotool mousemove " + std::to_string(centre.x) + " " +
                            std::to_string(centre.y) + " key Return")
                               .c_str()) == 0;
    }
    // What the game wrote so far, for a failure message.
    std::string GameOutput() const {
        std::ifstream file(dir_ / "game.log");
        return "; the game wrote:\n" + std::string(std::istreambuf_iterator<char>(file), {});
    }

    static constexpr float kSpotRadius = 8.0f;
    fs::path dir_;
    // What the last look at the window saw, for the failure message.
    std::string seen_;
    std::string display_;
    std::string window_;
    glm::ivec2 origin_{0};
    glm::ivec2 size_{0};
};

TEST_F(WindowOnXvfb, ABuyPressThroughTheWindowSystemPlacesASoldierAndEscapeMidDragKeepsTheSave) {
    const MainScreen screen = PrepareSave();
    ASSERT_EQ(screen.colours.size(), 5u) << "the headless main screen could not be measured";

    const auto xvfb = StartXvfb();
    ASSERT_FALSE(display_.empty()) << "Xvfb did not start";
    const auto game = StartGame();
    ASSERT_TRUE(FindWindow()) << "no game window appeared on " << display_ << GameOutput();
    ASSERT_TRUE(WaitFor([&] {
        return Shows(screen, "GamUI/ShopButs/shopPersonBut") && Shows(screen, "GamUI/ShopButs/shopDinosaurBut");
    })) << "the main screen did not appear in the window; last seen "
        << seen_;
    ASSERT_TRUE(Shows(screen, "cell 0")) << "cell 0 starts empty; seen " << seen_;

    const glm::ivec2 buy = origin_ + InWindow(screen.spots.at("GamUI/ShopButs/shopPersonBut"));
    const std::string x = "DISPLAY=" + display_ + " xdotool ";
    ASSERT_EQ(
        std::system((x + "mousemove " + std::to_string(buy.x) + " " + std::to_string(buy.y) + " click 1").c_str()), 0);
    EXPECT_TRUE(WaitFor([&] { return !Shows(screen, "cell 0"); }))
        << "no soldier appeared on cell 0; last seen " << seen_;

    // The dinosaur is held over cell 7 when Escape quits; without a window manager the
    // keyboard follows the pointer, which is over the window.
    const glm::ivec2 unit = origin_ + InWindow(screen.spots.at("unit 12"));
    const glm::ivec2 cell = origin_ + InWindow(screen.spots.at("cell 7"));
    const std::string drag = "mousemove " + std::to_string(unit.x) + " " + std::to_string(unit.y) +
                             " mousedown 1 mousemove " + std::to_string((unit.x + cell.x) / 2) + " " +
                             std::to_string((unit.y + cell.y) / 2) + " mousemove " + std::to_string(cell.x) + " " +
                             std::to_string(cell.y);
    ASSERT_EQ(std::system((x + drag).c_str()), 0);
    EXPECT_TRUE(WaitFor([&] { return !Shows(screen, "cell 7"); }))
        << "the dinosaur did not follow the pointer; last seen " << seen_;
    ASSERT_EQ(std::system((x + "key Escape").c_str()), 0);
    ASSERT_EQ(game->Wait(), 0) << "Escape did not end the game cleanly";
    platform::KeyValueStore save(dir_ / "data" / "save.db");
    EXPECT_EQ(save.GetString(GamTools::PlayerItemDataEnumKey(0), ""), "Person");
    EXPECT_EQ(save.GetString(GamTools::PlayerItemDataNameKey(0), ""), "Rookie");
    EXPECT_EQ(save.GetInt("Coin", 0), 400);
    EXPECT_EQ(save.GetString(GamTools::PlayerItemDataNameKey(12), ""), "Hatchling")
        << "the held dinosaur stays on its cell";
    EXPECT_EQ(save.GetString(GamTools::PlayerItemDataEnumKey(7), "Null"), "Null");
}

// A player who starts the game from a menu sees no terminal: a save the game cannot open is
// said in a box of its own, and the game ends with exit 1 once it is read, touching nothing.
TEST_F(WindowOnXvfb, ASaveTheGameCannotOpenIsSaidInABoxAndTheGameEndsWhenItIsRead) {
    fs::create_directories(dir_ / "data" / "save.db");
    const auto xvfb = StartXvfb();
    ASSERT_FALSE(display_.empty()) << "Xvfb did not start";
    const auto game = StartGame();
    ASSERT_TRUE(ReadTheBox()) << "no message box appeared on " << display_ << GameOutput();
    EXPECT_EQ(game->Wait(), 1);
    EXPECT_TRUE(fs::is_directory(dir_ / "data" / "save.db"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "data"), fs::directory_iterator()), 1) << "nothing beside it";
}

// A second copy of the game on the same data folder is said in a box too, in the player's
// language, and ends once the box is read; the first copy's save is not touched.
TEST_F(WindowOnXvfb, ASecondCopyOnTheSameDataFolderIsSaidInABoxInThePlayersWords) {
    const platform::KeyValueStore firstCopy(dir_ / "data" / "save.db");
    const auto xvfb = StartXvfb();
    ASSERT_FALSE(display_.empty()) << "Xvfb did not start";
    const auto game = StartGame({"--lang", "ChineseSimplified"});
    ASSERT_TRUE(ReadTheBox()) << "no message box appeared on " << display_ << GameOutput();
    EXPECT_EQ(game->Wait(), 1);
    const std::string output = GameOutput();
    EXPECT_NE(output.find("is in use by another game"), std::string::npos) << output;
    EXPECT_NE(output.find("Rex & Rifles 已在同一个存档文件夹上运行"), std::string::npos) << output;
}
