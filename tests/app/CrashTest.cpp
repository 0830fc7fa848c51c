#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/CrashPlayer.h"
#include "app/HeadlessHost.h"
#include "core/GamTools.h"
#include "platform/Log.h"

namespace {

namespace fs = std::filesystem;
using Cells = std::array<std::string, GamTools::CellCount>;

// `make test` kills a few times; scripts/crash-test sets more through the environment.
constexpr int kDefaultKills = 10;
// One kill in five comes at a moment of the clock, mostly in start-up, where the save is
// checked and backed up; the others some microseconds after a chosen number of actions.
constexpr int kClockKillEvery = 5;
constexpr int kLongestStartMs = 150;
constexpr int kMostActions = 80;
constexpr int kLongestAfterActionUs = 1000;
constexpr int kLongestWaitMs = 60000;

int EnvNumber(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text ? std::atoi(text) : fallback;
}

// What the save holds, read the way the next launch would find it.
struct SavedGame {
    std::string check;
    int coins = 0;
    int level = 1;
    Cells cells;
};

struct ConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};

// The connection must not checkpoint on close: the next launch is to meet the log as the
// killed game left it.
std::unique_ptr<sqlite3, ConnectionCloser> OpenAsFound(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return std::unique_ptr<sqlite3, ConnectionCloser>(db);
}

std::string FirstText(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    std::string text = sqlite3_errmsg(db);
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) {
        text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
    return text;
}

// A cell as the state line writes it: "Null" or "Kind:Name"; a half-written cell shows so.
std::string CellText(const std::map<std::string, std::optional<std::string>>& texts, int index) {
    const auto kind = texts.find(GamTools::PlayerItemDataEnumKey(index));
    const auto name = texts.find(GamTools::PlayerItemDataNameKey(index));
    const bool named = name != texts.end() && name->second;
    if (kind == texts.end() || kind->second == "Null") return named ? "Null with the name " + *name->second : "Null";
    return kind->second.value_or("no kind") + ":" + (named ? *name->second : "no name");
}

SavedGame ReadSave(const fs::path& file) {
    SavedGame saved;
    auto db = OpenAsFound(file);
    saved.check = FirstText(db.get(), "PRAGMA quick_check");
    std::map<std::string, std::optional<std::string>> texts;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db.get(), "SELECT key, int_value, text_value FROM kv", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const int number = sqlite3_column_int(statement, 1);
        if (key == GamTools::CoinKey) saved.coins = number;
        if (key == GamTools::NowLevelKey) saved.level = number;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
        texts[key] = text ? std::optional<std::string>(text) : std::nullopt;
    }
    sqlite3_finalize(statement);
    for (int i = 0; i < GamTools::CellCount; ++i) saved.cells[static_cast<size_t>(i)] = CellText(texts, i);
    return saved;
}

// The last state line the child finished, the action it had begun after it, and any failure.
struct ChildReport {
    std::optional<nlohmann::json> state;
    std::vector<std::string> pending;
    std::string failure;
};

std::string FileText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream whole;
    whole << in.rdbuf();
    return whole.str();
}

ChildReport ReadReport(const fs::path& file) {
    ChildReport report;
    const std::string text = FileText(file);
    std::istringstream lines(text.substr(0, text.rfind('\n') + 1));
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("{")) {
            report.state = nlohmann::json::parse(line);
            report.pending.clear();
        } else if (line.starts_with("do ")) {
            std::istringstream words(line.substr(3));
            for (std::string word; words >> word;) report.pending.push_back(word);
        } else if (line.starts_with("failed ")) {
            report.failure += line + "\n";
        }
    }
    return report;
}

// The cells a save may hold, in the state line's words, and what two equal units merge into.
struct Catalogue {
    std::set<std::string> cells = {"Null"};
    std::map<std::string, std::string> mergedInto;
    std::set<std::string> bought;  // the first unit of each kind, which the shop sells
};

Catalogue ReadCatalogue() {
    std::ifstream in(fs::path(REX_ASSETS) / "Json" / "PDItemDataJson.json");
    const nlohmann::json units = nlohmann::json::parse(in);
    Catalogue catalogue;
    for (const char* kind : {"Person", "Dinosaur"}) {
        std::string lower;
        for (const auto& unit : units[kind]) {
            const std::string cell = std::string(kind) + ":" + unit["Name"].get<std::string>();
            catalogue.cells.insert(cell);
            if (lower.empty()) catalogue.bought.insert(cell);
            if (!lower.empty()) catalogue.mergedInto[lower] = cell;
            lower = cell;
        }
    }
    return catalogue;
}

// A drop from `from` to `to` is saved whole or not at all: nothing moved, a move to an
// empty cell, or a merge of two equal units.
bool IsWholeDrop(const Catalogue& catalogue, const std::string& from, const std::string& to, const std::string& fromNow,
                 const std::string& toNow) {
    if (fromNow == from && toNow == to) return true;
    if (fromNow != "Null") return false;
    if (to == "Null") return toNow == from;
    const auto merged = catalogue.mergedInto.find(from);
    return from == to && merged != catalogue.mergedInto.end() && toNow == merged->second;
}

// Cells that changed since the state line, which only the action under way may explain.
std::vector<int> ChangedCells(const SavedGame& saved, const nlohmann::json& state) {
    std::vector<int> changed;
    for (int i = 0; i < GamTools::CellCount; ++i) {
        if (saved.cells[static_cast<size_t>(i)] != state["cells"][static_cast<size_t>(i)]) changed.push_back(i);
    }
    return changed;
}

// A purchase is saved whole or not at all: the coins and one new unit on an empty cell.
void ExpectWholePurchase(const Catalogue& catalogue, const SavedGame& saved, const nlohmann::json& state) {
    const std::vector<int> changed = ChangedCells(saved, state);
    const int coinsBefore = state["coins"];
    if (changed.empty()) {
        EXPECT_EQ(saved.coins, coinsBefore) << "coins paid for no unit";
        return;
    }
    ASSERT_EQ(changed.size(), 1u) << "a purchase changed several cells";
    const auto cell = static_cast<size_t>(changed.front());
    EXPECT_LT(saved.coins, coinsBefore) << "a unit came without its price";
    EXPECT_EQ(state["cells"][cell], "Null");
    EXPECT_TRUE(catalogue.bought.contains(saved.cells[cell])) << saved.cells[cell];
}

// Whatever the child had finished is in the save; what it had begun is in it whole or not.
void ExpectLastDoneChangeKept(const Catalogue& catalogue, const SavedGame& saved, const nlohmann::json& state,
                              const std::vector<std::string>& pending) {
    const std::string action = pending.empty() ? "" : pending.front();
    const int coinsBefore = state["coins"];
    const int levelBefore = state["level"];
    if (action == "battle") {
        EXPECT_GE(saved.coins, coinsBefore);
        EXPECT_TRUE(saved.level == levelBefore || saved.level == levelBefore + 1) << saved.level << " after " << levelBefore;
    } else {
        EXPECT_EQ(saved.level, levelBefore);
    }
    if (action == "buy") {
        ExpectWholePurchase(catalogue, saved, state);
        return;
    }
    if (action != "battle") {
        EXPECT_EQ(saved.coins, coinsBefore);
    }
    std::set<int> dropCells;
    if (action == "drag") {
        const auto from = static_cast<size_t>(std::stoi(pending[1]));
        const auto to = static_cast<size_t>(std::stoi(pending[2]));
        EXPECT_TRUE(IsWholeDrop(catalogue, state["cells"][from], state["cells"][to], saved.cells[from], saved.cells[to]))
            << "a drop of " << state["cells"][from] << " on " << state["cells"][to] << " was saved as "
            << saved.cells[from] << " and " << saved.cells[to];
        dropCells = {static_cast<int>(from), static_cast<int>(to)};
    }
    for (const int i : ChangedCells(saved, state)) {
        if (dropCells.contains(i)) continue;
        ADD_FAILURE() << "player cell " << i << " was " << state["cells"][static_cast<size_t>(i)]
                      << " when reported, the save holds " << saved.cells[static_cast<size_t>(i)];
    }
}

void ExpectSaveSound(const fs::path& data, const Catalogue& catalogue, const ChildReport& report) {
    const SavedGame saved = ReadSave(data / "save.db");
    EXPECT_EQ(saved.check, "ok");
    EXPECT_GE(saved.coins, 0);
    for (const std::string& cell : saved.cells) EXPECT_TRUE(catalogue.cells.contains(cell)) << cell;
    if (report.state) ExpectLastDoneChangeKept(catalogue, saved, *report.state, report.pending);
    for (const auto& entry : fs::directory_iterator(data)) {
        EXPECT_FALSE(entry.path().filename().string().starts_with("save.db.damaged-")) << entry.path();
    }
}

// The child never returns into the test: it plays until killed, or exits with a failure.
[[noreturn]] void PlayUntilKilled(const fs::path& data, const fs::path& report, uint32_t seed) {
    platform::Log::SetEcho(false);
    std::ofstream out(report);
    try {
        LaunchOptions options;
        options.mode = LaunchMode::Headless;
        options.dataDir = data;
        options.assetsDir = REX_ASSETS;
        options.seed = seed;
        HeadlessHost host(options);
        CrashPlayer player(host, out, seed);
        if (player.Start()) {
            while (player.Act()) {
            }
        }
    } catch (const std::exception& e) {
        out << "failed " << e.what() << std::endl;
    }
    std::_Exit(3);
}

int StatesReported(const fs::path& report) {
    const std::string text = FileText(report);
    int states = 0;
    for (size_t at = text.find("\n{"); at != std::string::npos; at = text.find("\n{", at + 1)) ++states;
    return states;
}

// Sleeps until the child reported `states` finished actions; false when it stopped first.
bool WaitForStates(const fs::path& report, int states, pid_t child) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLongestWaitMs);
    while (StatesReported(report) < states) {
        // Looked at, not reaped: the test reaps it after the kill.
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child) {
            return false;
        }
        if (std::chrono::steady_clock::now() > giveUp) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A moment to kill at: a random time after start, or a little after some number of actions.
void AwaitKillMoment(const fs::path& report, pid_t child, std::mt19937& random) {
    const auto between = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    if (between(1, kClockKillEvery) == 1) {
        std::this_thread::sleep_for(std::chrono::milliseconds(between(0, kLongestStartMs)));
        return;
    }
    if (WaitForStates(report, between(1, kMostActions), child)) {
        std::this_thread::sleep_for(std::chrono::microseconds(between(0, kLongestAfterActionUs)));
    }
}

}  // namespace

TEST(CrashTest, AGameKilledAtRandomMomentsKeepsASoundSaveWithItsLastDoneChange) {
    const int kills = EnvNumber("REX_CRASH_KILLS", kDefaultKills);
    const auto seed = static_cast<uint32_t>(EnvNumber("REX_CRASH_SEED", 1));
    const fs::path root = fs::temp_directory_path() / ("rex-crash-" + std::to_string(::getpid()));
    const fs::path data = root / "data";
    fs::remove_all(root);
    fs::create_directories(root);
    const Catalogue catalogue = ReadCatalogue();
    std::mt19937 random(seed);
    int reportedStates = 0;

    for (int kill = 1; kill <= kills && !HasFailure(); ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill) + " of " + std::to_string(kills) + ", seed " + std::to_string(seed) +
                     ", files in " + root.string());
        const fs::path reportFile = root / ("child-" + std::to_string(kill) + ".out");
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) PlayUntilKilled(data, reportFile, seed + static_cast<uint32_t>(kill));
        AwaitKillMoment(reportFile, child, random);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        const ChildReport report = ReadReport(reportFile);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself:\n" << report.failure;
        if (report.state) ++reportedStates;
        ExpectSaveSound(data, catalogue, report);
    }
    // A failed run keeps the children's reports and the save for a look.
    if (HasFailure()) return;
    // Kills that all land during start-up would test little of the play.
    EXPECT_GT(reportedStates, kills / 3);
    fs::remove_all(root);
}
