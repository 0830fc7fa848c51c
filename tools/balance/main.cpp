/*
 * Command-line tool that either plays seeded campaigns and reports on the difficulty curve, or
 * recalibrates the computer armies and overwrites the layouts file. Options are parsed and the
 * folders resolved first, then one of the two modes runs with a simulator of its own. A report run
 * plays steady players, players who watch the ads and the comparison of army kinds, then gathers
 * broken rules, which decide the exit code.
 */
#include <CLI/CLI.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/BattleSimulator.h"
#include "balance/BalanceChart.h"
#include "balance/BalanceCurve.h"
#include "balance/BalanceReport.h"
#include "balance/Campaign.h"
#include "balance/KindMatchup.h"
#include "balance/LevelCalibrator.h"
#include "platform/base/Log.h"
#include "platform/data/JsonReader.h"

namespace {

namespace fs = std::filesystem;

// A run that has not passed a level after this many battles is stuck there.
constexpr int kMaxTries = 30;
// Seven shares no factor with the ten-level cycle of army shapes, so the samples 7, 14, 21, 28
// meet different shapes instead of landing on a boss level each time.
constexpr int kKindsEvery = 7;
// Multiples of the reference player's army worth: 40 gives 20, 26, 32, 40, 50, 60 and 80, so each
// sampled level costs 21 fights.
constexpr double kKindsWorths[] = {0.5, 0.65, 0.8, 1.0, 1.25, 1.5, 2.0};

struct Options {
    int runs = 12;
    int levels = 0;
    fs::path assets;
    fs::path docs;
    bool write = true;
    bool calibrate = false;
};

// /proc/self/exe is Linux's link to the running binary. Where it cannot be read, the assets are
// looked up in the working directory.
fs::path AssetsNextToBinary() {
    std::error_code ec;
    const fs::path binary = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path("assets") : binary.parent_path() / "assets";
}

std::vector<LevelSummary> PlayRuns(BattleSimulator& simulator, double wheel, const Options& options) {
    std::vector<std::vector<LevelRecord>> runs;
    // Seeds start at 1 for each wheel multiplier, so steady and ad-watching players are compared
    // over the same set of seeds.
    for (int run = 0; run < options.runs; ++run) {
        Campaign campaign(simulator, wheel, static_cast<uint32_t>(run + 1));
        runs.push_back(campaign.Play(options.levels, kMaxTries));
    }
    return BalanceCurve::Summarise(runs);
}

// At every tenth level, armies of the worth the steady player had there, and around it.
KindMatchup::Tally CompareKinds(BattleSimulator& simulator, const std::vector<LevelSummary>& steady,
                                const Options& options) {
    KindMatchup matchup(simulator);
    KindMatchup::Tally tally;
    // Same multiplier and seed as the first steady run; it is played again here because the
    // summaries replace the single records that hold the army's worth.
    Campaign reference(simulator, 1.0, 1);
    for (const LevelRecord& record : reference.Play(options.levels, kMaxTries)) {
        if (record.level % kKindsEvery != 0 || record.level > static_cast<int>(steady.size())) continue;
        std::vector<int> worths;
        for (const double share : kKindsWorths)
            worths.push_back(std::max(1, static_cast<int>(std::lround(share * record.armyValue))));
        matchup.Play(record.level, worths, tally);
    }
    return tally;
}

void WriteFile(const fs::path& file, const std::string& text) {
    std::ofstream out(file);
    // A failed open leaves the stream in a failed state that the write does not clear, so the one
    // check below also catches a file that could not be opened.
    out << text;
    if (!out) throw std::runtime_error("balance: cannot write " + file.string());
}

// Writes the calibrated layouts over the shipped ones.
int Calibrate(const Options& options) {
    BattleSimulator simulator(options.assets, 1);
    platform::Log::SetEcho(false);
    LevelCalibrator calibrator(simulator, LevelCalibrator::Plan{});
    // The whole text is built before the file is opened, so an exception during calibration leaves
    // the old layouts in place.
    const std::string layouts = LevelCalibrator::LayoutsJson(calibrator.Calibrate());
    platform::Log::SetEcho(true);
    WriteFile(options.assets / "Json" / "LevelSceneDataJson.json", layouts);
    std::cout << "wrote " << (options.assets / "Json" / "LevelSceneDataJson.json").string() << '\n';
    return 0;
}

int Run(const Options& options) {
    BattleSimulator simulator(options.assets, 1);
    Options resolved = options;
    // 0 stands for all levels, and a request beyond the last level is cut to the level count.
    if (resolved.levels <= 0 || resolved.levels > simulator.LevelCount()) resolved.levels = simulator.LevelCount();
    platform::Log::SetEcho(false);
    const auto start = std::chrono::steady_clock::now();
    BalanceReport report;
    report.runs = resolved.runs;
    report.steady = PlayRuns(simulator, 1.0, resolved);
    report.ads = PlayRuns(simulator, Campaign::WatchedWheelMean(), resolved);
    // Needs the steady summaries from above, as does the check that follows.
    report.kinds = CompareKinds(simulator, report.steady, resolved);
    report.broken =
        BalanceCurve::Check(report.steady, resolved.levels, static_cast<int>(simulator.Catalogue().Person.size()) - 1);
    if (!KindMatchup::MixedWinsClearly(report.kinds)) {
        report.broken.push_back(
            "a mixed army does not win a tenth more often than one of a single kind of the same worth");
    }
    report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    platform::Log::SetEcho(true);
    std::cout << report.Table(simulator.Catalogue());
    if (options.write) {
        // The earlier figures come from balance-before.json, which is not among the files written
        // here, so repeated runs compare with the same baseline. Without it an empty report takes
        // its place.
        const BalanceReport before =
            BalanceReport::ReadBefore(options.docs / "balance-before.json").value_or(BalanceReport{});
        WriteFile(options.docs / "balance.json", report.ToJson().dump(1) + "\n");
        WriteFile(options.docs / "balance.md", report.Markdown(simulator.Catalogue(), before));
        WriteFile(options.docs / "balance.svg", BalanceChart::Svg(before.steady, report.steady, report.ads));
        std::cout << "wrote " << (options.docs / "balance.md").string() << ", balance.svg and balance.json\n";
    }
    std::printf("%.1f s\n", report.wallSeconds);
    // A broken rule gives exit code 1 even though the report was written, so a script can tell
    // that the curve failed.
    return report.broken.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    CLI::App app{"Plays the economy with the real battle code and checks the difficulty curve."};
    std::string assets;
    std::string docs;
    bool dryRun = false;
    app.add_option("--runs", options.runs, "seeded runs per player")->check(CLI::PositiveNumber);
    // The check refuses an explicit 0; only leaving the option out keeps the default 0 that Run
    // reads as all levels.
    app.add_option("--levels", options.levels, "levels to play (default: all)")->check(CLI::PositiveNumber);
    app.add_option("--assets", assets, "the game's assets folder")->check(CLI::ExistingDirectory);
    app.add_option("--docs", docs,
                   "where balance.md, balance.svg and balance.json go (default: docs beside the assets)");
    app.add_flag("--dry-run", dryRun, "print the table only");
    app.add_flag("--calibrate", options.calibrate, "find every level's computer army anew and write the layouts file");
    // Returns from main by itself on a bad argument or on --help, so nothing below runs then.
    CLI11_PARSE(app, argc, argv);
    options.assets = assets.empty() ? AssetsNextToBinary() : fs::path(assets);
    std::error_code ec;
    // The canonical path has no symlinks or trailing slash, so parent_path really is the folder
    // that holds the assets. If it cannot be resolved the path is empty and "docs" falls in the
    // working directory.
    options.docs = docs.empty() ? fs::canonical(options.assets, ec).parent_path() / "docs" : fs::path(docs);
    options.write = !dryRun;
    // A DataError ends with exit code 2; other standard exceptions end with 1, the same code as a
    // broken rule.
    try {
        return options.calibrate ? Calibrate(options) : Run(options);
    } catch (const platform::DataError& e) {
        std::cerr << e.what() << '\n';
        return 2;
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
}
