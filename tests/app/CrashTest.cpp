#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/CrashPlayer.h"
#include "app/ForkWithMixerPaused.h"
#include "app/HeadlessHost.h"
#include "core/GamTools.h"
#include "platform/base/Log.h"

namespace {

namespace fs = std::filesystem;
using Cells = std::array<std::string, GamTools::CellCount>;

// `make test` kills a few times; scripts/crash-test sets more through the environment.
constexpr int kDefaultKills = 10;
// Of every five kills, one comes at a moment of the clock, mostly in start-up, where the save
// is checked and backed up; one soon after the wheel opens, while it is closed or its ad plays;
// the others some microseconds after a chosen number of actions.
constexpr int kKillKinds = 5;
constexpr int kClockKill = 1;
constexpr int kWheelKill = 3;
constexpr int kLongestStartMs = 150;
constexpr int kMostActions = 80;
constexpr int kLongestAfterActionUs = 1000;
// A headless child is through the wheel within a millisecond or so: the report is watched
// every 100 us and the wheel kill follows it closely.
constexpr int kLongestOnTheWheelUs = 300;
constexpr int kLongestWaitMs = 60000;

int EnvNumber(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text ? std::atoi(text) : fallback;
}

// What the game's progress is, as the save holds it and as the child reported it.
struct Progress {
    int coins = 0;
    int level = 1;
    int owed = 0;
    int personIndex = 0;
    int dinosaurIndex = 0;
    Cells cells;
    bool operator==(const Progress&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Progress& p) {
    out << "coins " << p.coins << ", level " << p.level << ", owed " << p.owed << ", price steps " << p.personIndex
        << "/" << p.dinosaurIndex << ", cells";
    for (const std::string& cell : p.cells) out << " " << cell;
    return out;
}

Progress FromState(const nlohmann::json& state) {
    Progress p;
    p.coins = state["coins"];
    p.level = state["storedLevel"];
    p.owed = state["owed"];
    p.personIndex = state["personIndex"];
    p.dinosaurIndex = state["dinosaurIndex"];
    for (size_t i = 0; i < p.cells.size(); ++i) p.cells[i] = state["cells"][i];
    return p;
}

// What the next launch makes of it: a payout still owed is paid at x1.
Progress Paid(Progress p) {
    p.coins = GamTools::CoinSum(int64_t{p.coins} + p.owed);
    p.owed = 0;
    return p;
}

// What the save holds, read the way the next launch would find it.
struct SavedGame {
    std::string check;
    // A game the crash player has begun: its start coins are there.
    bool begun = false;
    Progress progress;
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
    const std::map<std::string_view, int*> numbers = {
        {GamTools::CoinKey, &saved.progress.coins},
        {GamTools::NowLevelKey, &saved.progress.level},
        {GamTools::TurntableOwedCoinKey, &saved.progress.owed},
        {GamTools::ShopPersonIndexKey, &saved.progress.personIndex},
        {GamTools::ShopDinosaurIndexKey, &saved.progress.dinosaurIndex},
    };
    std::map<std::string, std::optional<std::string>> texts;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db.get(), "SELECT key, int_value, text_value FROM kv", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        if (const auto number = numbers.find(key); number != numbers.end()) {
            *number->second = sqlite3_column_int(statement, 1);
        }
        saved.begun = saved.begun || key == GamTools::CoinKey;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
        texts[key] = text ? std::optional<std::string>(text) : std::nullopt;
    }
    sqlite3_finalize(statement);
    for (int i = 0; i < GamTools::CellCount; ++i) saved.progress.cells[static_cast<size_t>(i)] = CellText(texts, i);
    return saved;
}

// The child's first and last state lines, the action it had begun after the last one with the
// payouts it asked for, and any failure.
struct ChildReport {
    std::optional<nlohmann::json> first;
    std::optional<nlohmann::json> state;
    std::vector<std::string> pending;
    std::vector<int> pays;
    std::string failure;
};

std::string FileText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream whole;
    whole << in.rdbuf();
    return whole.str();
}

// Only whole lines count: the kill may cut the last one.
ChildReport ReadReport(const fs::path& file) {
    ChildReport report;
    const std::string text = FileText(file);
    std::istringstream lines(text.substr(0, text.rfind('\n') + 1));
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("{")) {
            report.state = nlohmann::json::parse(line);
            if (!report.first) report.first = report.state;
            report.pending.clear();
            report.pays.clear();
        } else if (line.starts_with("do ")) {
            std::istringstream words(line.substr(3));
            for (std::string word; words >> word;) report.pending.push_back(word);
        } else if (line.starts_with("pays ")) {
            report.pays.push_back(std::stoi(line.substr(5)));
        } else if (line.starts_with("failed ")) {
            report.failure += line + "\n";
        }
    }
    return report;
}

bool WheelOpen(const nlohmann::json& state) {
    const auto& screens = state["screens"];
    return std::find(screens.begin(), screens.end(), "TurntableUI") != screens.end();
}

// The cells a save may hold, in the state line's words, and what two equal units merge into.
struct Catalogue {
    std::set<std::string> cells = {"Null"};
    std::map<std::string, std::string> mergedInto;
    std::map<std::string, std::string> bought;  // kind to the unit the shop sells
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
            if (lower.empty()) catalogue.bought[kind] = cell;
            if (!lower.empty()) catalogue.mergedInto[lower] = cell;
            lower = cell;
        }
    }
    return catalogue;
}

// A purchase lands on the first empty cell, paid with coins and a price step or, with too
// few coins, through a rewarded ad for neither.
std::vector<Progress> Purchases(const Catalogue& catalogue, const Progress& before, const nlohmann::json& state,
                                const std::string& kind) {
    const auto empty = std::find(before.cells.begin(), before.cells.end(), "Null");
    if (empty == before.cells.end()) return {};
    Progress free = before;
    free.cells[static_cast<size_t>(empty - before.cells.begin())] = catalogue.bought.at(kind);
    Progress paid = free;
    const bool person = kind == "Person";
    paid.coins -= state[person ? "personPrice" : "dinosaurPrice"].get<int>();
    (person ? paid.personIndex : paid.dinosaurIndex) =
        GamTools::CoinSum(int64_t{person ? paid.personIndex : paid.dinosaurIndex} + 1);
    return {free, paid};
}

// A drop from `from` to `to`: a move to an empty cell, or a merge of two equal units.
std::vector<Progress> Drops(const Catalogue& catalogue, const Progress& before, size_t from, size_t to) {
    Progress dropped = before;
    dropped.cells[from] = "Null";
    if (before.cells[to] == "Null") {
        dropped.cells[to] = before.cells[from];
        return {dropped};
    }
    const auto merged = catalogue.mergedInto.find(before.cells[from]);
    if (before.cells[from] != before.cells[to] || merged == catalogue.mergedInto.end()) return {};
    dropped.cells[to] = merged->second;
    return {dropped};
}

// A battle's end saves the level a win raises and what the wheel owes, which a win's level
// reward keeps above zero; nothing else changes until the wheel pays.
bool IsBattleEnd(const Progress& before, const Progress& saved) {
    Progress rest = saved;
    rest.level = before.level;
    rest.owed = before.owed;
    if (rest != before || before.owed != 0) return false;
    return saved.level == before.level || (saved.level == before.level + 1 && saved.owed > 0);
}

// Whatever the child had reported is in the save exactly; the action it had begun since is
// in it whole or not at all.
void ExpectLastReportKept(const Catalogue& catalogue, const SavedGame& saved, const ChildReport& report) {
    const Progress before = FromState(*report.state);
    const std::string action = report.pending.empty() ? "" : report.pending.front();
    if (WheelOpen(*report.state)) {
        EXPECT_EQ(before.owed, (*report.state)["wheelPayout"]) << "the base payout the wheel shows is saved as owed";
    }
    std::vector<Progress> outcomes = {before};
    if (action == "buy") {
        for (const Progress& p : Purchases(catalogue, before, *report.state, report.pending.at(1)))
            outcomes.push_back(p);
    } else if (action == "drag") {
        const auto from = static_cast<size_t>(std::stoi(report.pending.at(1)));
        const auto to = static_cast<size_t>(std::stoi(report.pending.at(2)));
        for (const Progress& p : Drops(catalogue, before, from, to)) outcomes.push_back(p);
    } else if (action == "sell") {
        Progress sold = before;
        sold.cells.at(static_cast<size_t>(std::stoi(report.pending.at(1)))) = "Null";
        sold.coins = GamTools::CoinSum(int64_t{before.coins} + std::stoi(report.pending.at(2)));
        outcomes.push_back(sold);
    } else if (action == "battle" && IsBattleEnd(before, saved.progress)) {
        return;
    } else if (action == "close-wheel" || action == "wheel-ad") {
        for (const int payout : report.pays) {
            Progress paid = before;
            paid.coins = GamTools::CoinSum(int64_t{before.coins} + payout);
            paid.owed = 0;
            outcomes.push_back(paid);
        }
    }
    if (std::find(outcomes.begin(), outcomes.end(), saved.progress) != outcomes.end()) return;
    std::ostringstream told;
    for (const Progress& p : outcomes) told << "\n  " << p;
    ADD_FAILURE() << "after the report\n  " << before << "\nand the begun action '" << action << "', the save holds\n  "
                  << saved.progress << "\nwhere it may hold only" << told.str();
}

// A launch changes nothing of the progress but paying what the wheel still owed.
void ExpectLaunchKept(const SavedGame& before, const SavedGame& saved, const ChildReport& report) {
    if (!before.begun) return;
    if (report.first) {
        EXPECT_EQ(FromState(*report.first), Paid(before.progress))
            << "the launch after the save\n  " << before.progress;
        return;
    }
    EXPECT_TRUE(saved.progress == before.progress || saved.progress == Paid(before.progress))
        << "a launch killed early left\n  " << saved.progress << "\nfrom\n  " << before.progress;
}

SavedGame ExpectSaveSound(const fs::path& data, const Catalogue& catalogue, const SavedGame& before,
                          const ChildReport& report) {
    const SavedGame saved = ReadSave(data / "save.db");
    EXPECT_EQ(saved.check, "ok");
    EXPECT_GE(saved.progress.coins, 0);
    EXPECT_GE(saved.progress.owed, 0);
    for (const std::string& cell : saved.progress.cells) EXPECT_TRUE(catalogue.cells.contains(cell)) << cell;
    ExpectLaunchKept(before, saved, report);
    if (report.state) ExpectLastReportKept(catalogue, saved, report);
    for (const auto& entry : fs::directory_iterator(data)) {
        EXPECT_FALSE(entry.path().filename().string().starts_with("save.db.damaged-")) << entry.path();
    }
    return saved;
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

// Sleeps until the child's report says `enough`; false when the child stopped first.
template <typename Enough>
bool WaitForReport(const fs::path& report, pid_t child, const Enough& enough) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLongestWaitMs);
    while (!enough(FileText(report))) {
        // Looked at, not reaped: the test reaps it after the kill.
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == child) {
            return false;
        }
        if (std::chrono::steady_clock::now() > giveUp) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

int StatesIn(const std::string& text) {
    int states = 0;
    for (size_t at = text.find("\n{"); at != std::string::npos; at = text.find("\n{", at + 1)) ++states;
    return states;
}

// The last whole state line shows the wheel open.
bool OnTheWheel(const std::string& text) {
    const size_t end = text.rfind("}\n");
    if (end == std::string::npos) return false;
    const size_t begin = text.rfind("\n{", end);
    return begin != std::string::npos && WheelOpen(nlohmann::json::parse(text.substr(begin + 1, end - begin)));
}

// A moment to kill at, by the kind of the kill's number.
void AwaitKillMoment(int kill, const fs::path& report, pid_t child, std::mt19937& random) {
    const auto between = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    switch (kill % kKillKinds) {
        case kClockKill: std::this_thread::sleep_for(std::chrono::milliseconds(between(0, kLongestStartMs))); return;
        case kWheelKill:
            if (WaitForReport(report, child, OnTheWheel)) {
                std::this_thread::sleep_for(std::chrono::microseconds(between(0, kLongestOnTheWheelUs)));
            }
            return;
        default: {
            const int states = between(1, kMostActions);
            if (WaitForReport(report, child, [states](const std::string& text) { return StatesIn(text) >= states; })) {
                std::this_thread::sleep_for(std::chrono::microseconds(between(0, kLongestAfterActionUs)));
            }
        }
    }
}

// Where the kills landed: in a launch, after a state line with the wheel open, or during which action.
std::string KillPlace(const ChildReport& report) {
    if (!report.state) return "in a launch";
    if (WheelOpen(*report.state))
        return report.pending.empty() ? "on the wheel" : "on the wheel, " + report.pending.front();
    return report.pending.empty() ? "between actions" : "in " + report.pending.front();
}

}  // namespace

TEST(CrashTest, AGameKilledAtRandomMomentsKeepsExactlyItsLastReportedProgress) {
    const int kills = EnvNumber("REX_CRASH_KILLS", kDefaultKills);
    const auto seed = static_cast<uint32_t>(EnvNumber("REX_CRASH_SEED", 1));
    const fs::path root = fs::temp_directory_path() / ("rex-crash-" + std::to_string(::getpid()));
    const fs::path data = root / "data";
    fs::remove_all(root);
    fs::create_directories(root);
    const Catalogue catalogue = ReadCatalogue();
    std::mt19937 random(seed);
    int reportedStates = 0;
    SavedGame before;
    std::map<std::string, int> places;

    for (int kill = 1; kill <= kills && !HasFailure(); ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill) + " of " + std::to_string(kills) + ", seed " +
                     std::to_string(seed) + ", files in " + root.string());
        const fs::path reportFile = root / ("child-" + std::to_string(kill) + ".out");
        const pid_t child = ForkWithMixerPaused();
        ASSERT_NE(child, -1);
        if (child == 0) PlayUntilKilled(data, reportFile, seed + static_cast<uint32_t>(kill));
        AwaitKillMoment(kill, reportFile, child, random);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        const ChildReport report = ReadReport(reportFile);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself:\n" << report.failure;
        if (report.state) ++reportedStates;
        ++places[KillPlace(report)];
        before = ExpectSaveSound(data, catalogue, before, report);
    }
    std::ostringstream placesSaid;
    int killed = 0;
    int onTheWheel = 0;
    for (const auto& [place, count] : places) {
        placesSaid << ", " << count << " " << place;
        killed += count;
        if (place.starts_with("on the wheel")) onTheWheel += count;
    }
    std::cout << "[ measured ] " << killed << " kills checked, seed " << seed << placesSaid.str() << std::endl;
    // A failed run keeps the children's reports and the save for a look.
    if (HasFailure()) return;
    // Kills that all land during start-up would test little of the play.
    EXPECT_GT(reportedStates, kills / 3);
    if (kills >= kKillKinds) {
        EXPECT_GT(onTheWheel, 0) << "no kill landed on the wheel";
    }
    fs::remove_all(root);
}
