/*
 * Checks that the two sides' names map to their fixed layers and that other names go to the
 * engine's lookup, where case matters.
 */
#include <gtest/gtest.h>

#include "battle/SideLayers.h"
#include "platform/base/Log.h"

namespace {

TEST(SideLayersTest, TheSidesNamesGiveTheirLayersAndOtherNamesAreTheEnginesToRead) {
    EXPECT_EQ(SideLayers::FromName("Item"), 11);
    EXPECT_EQ(SideLayers::FromName("AIItem"), 13);
    EXPECT_EQ(SideLayers::FromName("IgnoreRaycast"), 2);
    const platform::Log::Silence silence;
    // Emptied first, so the message found below comes from this lookup.
    platform::Log::Clear();
    EXPECT_EQ(SideLayers::FromName("item"), 0);
    EXPECT_TRUE(platform::Log::Contains("unknown layer name \"item\""));
}

}  // namespace
