/*
 * Checks the seeded generator that game code draws from: equal seeds replay equal sequences,
 * results keep to their ranges, and an empty integer range costs no draw. The integer, float and
 * unit draws share one underlying sequence, so the order of calls on a Random is part of its
 * result. The tests use fixed seeds, which makes a failure repeatable.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "platform/scene/Random.h"

namespace platform {
namespace {

std::vector<float> MixedDraws(Random& random) {
    std::vector<float> draws;
    for (int i = 0; i < 50; ++i) {
        draws.push_back(random.Value());
        draws.push_back(random.Range(-2.0f, 3.0f));
        draws.push_back(static_cast<float>(random.Range(0, 100)));
    }
    return draws;
}

TEST(RandomTest, SameSeedGivesTheSameDraws) {
    Random first(42);
    Random second(42);
    const std::vector<float> draws = MixedDraws(first);
    EXPECT_EQ(MixedDraws(second), draws);
    first.Seed(42);
    EXPECT_EQ(MixedDraws(first), draws);
    Random other(43);
    EXPECT_NE(MixedDraws(other), draws);
}

// Headless runs must replay the same game for a seed on every platform. The values follow from
// mt19937's standard first outputs for 5489: 3499211612, 581869302, 3890346734, 3586334585.
TEST(RandomTest, DrawsForASeedArePinned) {
    Random random(5489);
    EXPECT_FLOAT_EQ(random.Value(), 0.81472367f);
    // An integer draw takes the remainder by the span: 581869302 % 100 = 2. Scaling the output
    // instead would give 13. Below, 3586334585 % 100 = 85, and -50 + 85 = 35.
    EXPECT_EQ(random.Range(0, 100), 2);
    EXPECT_FLOAT_EQ(random.Range(-1.0f, 1.0f), 0.81158388f);
    EXPECT_EQ(random.Range(-50, 50), 35);
}

TEST(RandomTest, IntegerRangeExcludesItsMaximum) {
    struct Case {
        int min;
        int maxExclusive;
    };
    for (const Case& c : {Case{0, 2}, Case{-3, 3}, Case{7, 8}, Case{INT_MIN, INT_MAX}, Case{INT_MIN, INT_MIN + 3}}) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.maxExclusive);
        Random random(7);
        std::set<int> seen;
        for (int i = 0; i < 1000; ++i) {
            const int value = random.Range(c.min, c.maxExclusive);
            ASSERT_GE(value, c.min);
            ASSERT_LT(value, c.maxExclusive);
            seen.insert(value);
        }
        // Widened before subtracting, because INT_MAX - INT_MIN overflows int.
        if (static_cast<long long>(c.maxExclusive) - c.min <= 6) {
            EXPECT_EQ(seen.size(), static_cast<size_t>(c.maxExclusive - c.min)) << "every value comes up";
        }
    }
}

TEST(RandomTest, EmptyIntegerRangeGivesItsMinimumWithoutADraw) {
    Random random(7);
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(5, 3), 5);
    // Equal to a fresh generator's first value, so neither empty range consumed an output.
    EXPECT_EQ(random.Value(), Random(7).Value());
}

TEST(RandomTest, FloatsStayWithinTheirBounds) {
    Random random(11);
    for (int i = 0; i < 10000; ++i) {
        const float unit = random.Value();
        ASSERT_GE(unit, 0.0f);
        // Inclusive, since a fraction just below 1 can round up to 1.0f.
        ASSERT_LE(unit, 1.0f);
        const float ranged = random.Range(-0.1f, 0.3f);
        ASSERT_GE(ranged, -0.1f);
        ASSERT_LE(ranged, 0.3f);
    }
    EXPECT_EQ(random.Range(2.5f, 2.5f), 2.5f);
}

}  // namespace
}  // namespace platform
