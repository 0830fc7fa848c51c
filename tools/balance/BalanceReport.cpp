/*
 * Turns the figures of a balance run into JSON, a fixed-width table and a Markdown page, and reads
 * part of an earlier run back. Table and Markdown both take their cells from Rows and their titles
 * from kHeader, so those two must agree in the number and order of columns. LevelsJson and
 * LevelFromJson must likewise agree on key names, or ReadBefore gives up on the file. The JSON
 * keeps units as level numbers, and the catalogue turns them into names only when text is made.
 */
#include "balance/BalanceReport.h"

#include <cstdio>
#include <fstream>

namespace {

// The precision is passed as an argument, so 3.14159 with 2 decimals gives 3.14. Text beyond 31
// characters is cut off.
std::string Fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// A negative level means that no such unit was there and prints as a dash. Other levels index the
// catalogue directly without a bounds check, so they must come from a run with a matching
// catalogue.
std::string UnitName(const PDItemData& catalogue, bool person, int level) {
    if (level < 0) return "-";
    return person ? catalogue.Person[static_cast<size_t>(level)].Name
                  : catalogue.Dinosaur[static_cast<size_t>(level)].Name;
}

// Returns null when the list has no such level. The pointer leads into the given list and is valid
// only while that list stays unchanged.
const LevelSummary* Find(const std::vector<LevelSummary>& levels, int level) {
    for (const LevelSummary& summary : levels) {
        if (summary.level == level) return &summary;
    }
    return nullptr;
}

nlohmann::json LevelsJson(const std::vector<LevelSummary>& levels) {
    nlohmann::json list = nlohmann::json::array();
    for (const LevelSummary& l : levels) {
        list.push_back({{"level", l.level},
                        {"runs", l.runs},
                        {"passed", l.passed},
                        {"meanTries", l.meanTries},
                        {"maxTries", l.maxTries},
                        {"winRate", l.winRate},
                        {"coinsIn", l.coinsIn},
                        {"coinsOut", l.coinsOut},
                        {"battleSeconds", l.battleSeconds},
                        {"topPerson", l.topPerson},
                        {"topDinosaur", l.topDinosaur}});
    }
    return list;
}

// A missing key or a value of the wrong type throws a JSON exception, which ReadBefore catches.
// Every field is required, so adding one here makes files written without it unreadable as a
// whole.
LevelSummary LevelFromJson(const nlohmann::json& entry) {
    LevelSummary l;
    l.level = entry.at("level").get<int>();
    l.runs = entry.at("runs").get<int>();
    l.passed = entry.at("passed").get<int>();
    l.meanTries = entry.at("meanTries").get<double>();
    l.maxTries = entry.at("maxTries").get<int>();
    l.winRate = entry.at("winRate").get<double>();
    l.coinsIn = entry.at("coinsIn").get<double>();
    l.coinsOut = entry.at("coinsOut").get<double>();
    l.battleSeconds = entry.at("battleSeconds").get<double>();
    l.topPerson = entry.at("topPerson").get<int>();
    l.topDinosaur = entry.at("topDinosaur").get<int>();
    return l;
}

// One row per level, in the columns both the terminal and the page use.
std::vector<std::vector<std::string>> Rows(const BalanceReport& report, const PDItemData& catalogue) {
    std::vector<std::vector<std::string>> rows;
    // The steady player's levels decide the rows. A level that only the ad watcher reached gets no
    // row, and one that the ad watcher never reached shows dashes in the last two columns.
    for (const LevelSummary& l : report.steady) {
        const LevelSummary* ad = Find(report.ads, l.level);
        rows.push_back({std::to_string(l.level), Fixed(l.meanTries, 2), std::to_string(l.maxTries),
                        Fixed(100.0 * l.winRate, 0) + "%", Fixed(l.battleSeconds, 1), Fixed(l.coinsIn, 0),
                        Fixed(l.coinsOut, 0), UnitName(catalogue, true, l.topPerson),
                        UnitName(catalogue, false, l.topDinosaur), ad != nullptr ? Fixed(ad->meanTries, 2) : "-",
                        ad != nullptr ? Fixed(ad->coinsIn, 0) : "-"});
    }
    return rows;
}

// The order must match the cells built in Rows. Table reads exactly indices 0 to 10, so a new
// column also needs a place in both of its format strings.
const std::vector<std::string> kHeader = {"level",        "tries",      "max",          "win rate",
                                          "battle s",     "coins in",   "coins out",    "top soldier",
                                          "top dinosaur", "ads: tries", "ads: coins in"};

// Adding the mean tries of each level estimates the battles for the whole game. Levels that were
// not reached add nothing, so a run that stopped early shows a smaller total.
double TotalTries(const std::vector<LevelSummary>& levels) {
    double total = 0.0;
    for (const LevelSummary& l : levels) total += l.meanTries;
    return total;
}

}  // namespace

// The wall time is left out, so it does not survive a round trip through the file.
nlohmann::json BalanceReport::ToJson() const {
    return {{"runs", runs},
            {"steady", LevelsJson(steady)},
            {"ads", LevelsJson(ads)},
            {"kinds",
             {{"battles", kinds.battles},
              {"soldiers", kinds.soldiers},
              {"dinosaurs", kinds.dinosaurs},
              {"mixed", kinds.mixed}}},
            {"broken", broken}};
}

std::optional<BalanceReport> BalanceReport::ReadBefore(const std::filesystem::path& file) {
    std::ifstream in(file);
    // A file that cannot be opened gives no report and no message, whereas one that opens but
    // cannot be parsed is named on stderr below.
    if (!in) return std::nullopt;
    try {
        const nlohmann::json root = nlohmann::json::parse(in);
        // Only the steady levels and the broken rules are filled in; runs, ads and kinds keep
        // their default values and must not be read as figures of the earlier run.
        BalanceReport before;
        for (const nlohmann::json& entry : root.at("steady")) before.steady.push_back(LevelFromJson(entry));
        before.broken = root.at("broken").get<std::vector<std::string>>();
        return before;
    } catch (const nlohmann::json::exception& e) {
        std::fprintf(stderr, "balance: %s: %s; the chart goes without the figures before tuning\n", file.c_str(),
                     e.what());
        return std::nullopt;
    }
}

std::string BalanceReport::Table(const PDItemData& catalogue) const {
    std::string text;
    // The column widths add up to 94, and with ten spaces and the line break a row takes 105
    // characters. Longer cells widen the row, and snprintf cuts it at 255.
    char line[256];
    std::snprintf(line, sizeof line, "%5s %6s %4s %8s %8s %9s %9s %-10s %-12s %10s %13s\n", kHeader[0].c_str(),
                  kHeader[1].c_str(), kHeader[2].c_str(), kHeader[3].c_str(), kHeader[4].c_str(), kHeader[5].c_str(),
                  kHeader[6].c_str(), kHeader[7].c_str(), kHeader[8].c_str(), kHeader[9].c_str(), kHeader[10].c_str());
    text += line;
    for (const auto& r : Rows(*this, catalogue)) {
        // Repeats the widths of the header's format; the two must change together or the columns
        // no longer line up.
        std::snprintf(line, sizeof line, "%5s %6s %4s %8s %8s %9s %9s %-10s %-12s %10s %13s\n", r[0].c_str(),
                      r[1].c_str(), r[2].c_str(), r[3].c_str(), r[4].c_str(), r[5].c_str(), r[6].c_str(), r[7].c_str(),
                      r[8].c_str(), r[9].c_str(), r[10].c_str());
        text += line;
    }
    text += "kinds, wins out of " + std::to_string(kinds.battles) + " armies of equal worth: soldiers " +
            std::to_string(kinds.soldiers) + ", dinosaurs " + std::to_string(kinds.dinosaurs) + ", mixed " +
            std::to_string(kinds.mixed) + "\n";
    for (const std::string& rule : broken) text += "BROKEN: " + rule + "\n";
    if (broken.empty()) text += "every rule of the curve holds\n";
    return text;
}

std::string BalanceReport::Markdown(const PDItemData& catalogue, const BalanceReport& before) const {
    // The player descriptions and the wheel's average are fixed text; only the run count and the
    // wall time are filled in. A change to the wheel's sectors or to the way the players act needs
    // this text changed too.
    std::string page =
        "# Balance\n\nWritten by `make balance` (tools/balance): " + std::to_string(runs) +
        " seeded runs per player through every level with the real battle code, in " + Fixed(wallSeconds, 0) +
        " s. The steady player buys the cheaper kind whenever the coins reach it, merges every equal pair, "
        "watches no ad and takes ×1 at the wheel; the ad watcher plays the same way but always watches the "
        "wheel's ad (×3.08 on average, 111/36: the arrow stops only on multiples of 10°, where each ×2 and the ×5 "
        "sector hold five stops and each ×3 and ×4 sector four).\n\n"
        "![tries and coins per level](balance.svg)\n\n";
    page += "Tries to pass the whole game: " + Fixed(TotalTries(steady), 1) + " for the steady player, " +
            Fixed(TotalTries(ads), 1) + " for the ad watcher";
    // A report without steady levels stands for no earlier run, so the comparison is left out of
    // the sentence.
    if (!before.steady.empty())
        page += ", " + Fixed(TotalTries(before.steady), 1) + " before tuning (steady player, on the levels it reached)";
    page += ".\n\n";
    if (!before.broken.empty()) {
        page +=
            "Before tuning (docs/balance-before.json, the same players on the earlier data) these rules were "
            "broken:\n\n";
        for (const std::string& rule : before.broken) page += "- " + rule + "\n";
        page += "\n";
    }
    page +=
        "Kinds: armies of equal worth built of soldiers only, dinosaurs only, or half of each, sent against every "
        "seventh "
        "level at 0.5 to 2 times the worth the steady player had there, won " +
        std::to_string(kinds.soldiers) + ", " + std::to_string(kinds.dinosaurs) + " and " +
        std::to_string(kinds.mixed) + " of " + std::to_string(kinds.battles) + " battles.\n\n";
    page += broken.empty() ? "Every rule of the curve holds.\n\n" : "Broken rules:\n\n";
    for (const std::string& rule : broken) page += "- " + rule + "\n";
    // The blank line ends the bullet list, so that the table after it is not read as part of the
    // last bullet.
    if (!broken.empty()) page += "\n";
    std::string header = "|";
    // Markdown only recognises a table when a ruler with as many cells as the header follows it,
    // so both are built in the same loop.
    std::string ruler = "|";
    for (const std::string& name : kHeader) {
        header += " " + name + " |";
        ruler += "---|";
    }
    page += header + "\n" + ruler + "\n";
    for (const auto& row : Rows(*this, catalogue)) {
        std::string line = "|";
        for (const std::string& cell : row) line += " " + cell + " |";
        page += line + "\n";
    }
    return page;
}
