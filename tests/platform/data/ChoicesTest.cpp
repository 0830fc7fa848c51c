/*
 * Checks a table of names and values in its two uses: ChoiceList joins the names for a message,
 * and ChoiceOf turns a name into its value or throws a DataError that lists the names.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/Choices.h"

namespace {

using platform::ChoiceList;
using platform::ChoiceOf;

// An empty table gives an empty text, and "or" stands only before the last name, without a comma.
TEST(ChoicesTest, TheNamesReadAsASentence) {
    const std::vector<std::pair<std::string, int>> none;
    EXPECT_EQ(ChoiceList(none), "");
    EXPECT_EQ(ChoiceList(std::array<std::pair<const char*, int>, 1>{{{"A", 1}}}), "A");
    EXPECT_EQ(ChoiceList(std::array<std::pair<const char*, int>, 2>{{{"A", 1}, {"B", 2}}}), "A or B");
    EXPECT_EQ(ChoiceList(std::array<std::pair<const char*, int>, 3>{{{"A", 1}, {"B", 2}, {"C", 3}}}), "A, B or C");
}

TEST(ChoicesTest, ANameGivesItsValueAndAnyOtherFailsNamingTheFieldAndTheChoices) {
    constexpr std::array<std::pair<const char*, int>, 3> kSizes{{{"Small", 1}, {"Medium", 2}, {"Large", 3}}};
    const platform::FieldPath path = platform::FieldPath("Prefabs/Test").Key("Box").Key("size");
    EXPECT_EQ(ChoiceOf(std::string("Medium"), kSizes, "size", path), 2);
    try {
        // Matching is case-sensitive, so "medium" does not find "Medium", and the error quotes the
        // text as it was given.
        ChoiceOf(std::string("medium"), kSizes, "size", path);
        ADD_FAILURE() << "a name that is not a choice was taken";
    } catch (const platform::DataError& error) {
        EXPECT_STREQ(error.what(), "Prefabs/Test: Box.size: unknown size \"medium\" (Small, Medium or Large)");
    }
}

}  // namespace
