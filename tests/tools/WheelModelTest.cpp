#include <gtest/gtest.h>

#include "balance/Campaign.h"

namespace {

// The ad watcher's wheel, as the game's arrow stops: of its 36 stops, the three ×2 sectors and
// the ×5 hold five each, the two ×3 and two ×4 sectors four each.
TEST(WheelModelTest, TheAdWatchersMeanCountsTheArrowsStopsNotTheSectors) {
    EXPECT_DOUBLE_EQ(Campaign::WatchedWheelMean(), 111.0 / 36.0);
}

}  // namespace
