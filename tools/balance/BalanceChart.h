#pragma once
#include <string>
#include <vector>

#include "balance/BalanceCurve.h"

// docs/balance.svg: tries per level and coins per level, before and after tuning, with the
// ad watcher beside the steady player.
class BalanceChart {
public:
    static std::string Svg(const std::vector<LevelSummary>& before, const std::vector<LevelSummary>& steady,
                           const std::vector<LevelSummary>& ads);
};
