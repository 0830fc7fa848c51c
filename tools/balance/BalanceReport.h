#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "balance/BalanceCurve.h"
#include "balance/KindMatchup.h"
#include "core/PDItemData.h"

// The figures of one balance run: the steady player's curve, the ad watcher's, the kinds
// comparison and the broken rules. Printed as a table, written as docs/balance.md, kept as
// JSON so that a later run can draw itself against it.
class BalanceReport {
public:
    std::vector<LevelSummary> steady;
    std::vector<LevelSummary> ads;
    KindMatchup::Tally kinds;
    std::vector<std::string> broken;
    int runs = 0;
    double wallSeconds = 0.0;

    nlohmann::json ToJson() const;
    // The steady player's figures and the broken rules of a run kept by ToJson; none when the
    // file is absent or unreadable.
    static std::optional<BalanceReport> ReadBefore(const std::filesystem::path& file);

    // The table for the terminal.
    std::string Table(const PDItemData& catalogue) const;
    // The page docs/balance.md; `before` is the run the chart compares with.
    std::string Markdown(const PDItemData& catalogue, const BalanceReport& before) const;
};
