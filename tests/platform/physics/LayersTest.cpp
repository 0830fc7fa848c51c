/*
 * Checks that layer names are matched exactly, with case and trailing spaces counting, and that a
 * name without a match yields layer 0 and a logged warning.
 */
#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/physics/Layers.h"

namespace {

using platform::Log;

TEST(LayersTest, NamesGiveTheirNumbersAndAnUnknownOneGivesDefault) {
    struct Case {
        const char* name;
        int layer;
        bool warns;
    };
    const Case cases[] = {
        {"Default", 0, false}, {"IgnoreRaycast", 2, false}, {"default", 0, true}, {"Ground", 0, true},
        {"", 0, true},         {"Default ", 0, true},
    };
    const Log::Silence silence;
    for (const Case& c : cases) {
        // Emptied for each row, or an earlier warning could satisfy a later one.
        Log::Clear();
        EXPECT_EQ(platform::Layers::FromName(c.name), c.layer) << '"' << c.name << '"';
        EXPECT_EQ(Log::Contains(std::string("unknown layer name \"") + c.name + "\""), c.warns) << '"' << c.name << '"';
    }
}

}  // namespace
