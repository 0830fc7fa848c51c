/*
 * Tests the table of on-screen texts: which file a language reads, how places such as {0} are
 * filled, and which errors bad data raises. Some tests read the shipped string files, others parse
 * small tables written inline under the made-up name Strings/X. Shows works in the opposite
 * direction to Format: given a finished text, it tells whether the table could have produced it.
 */
#include "core/StringTable.h"

#include <gtest/gtest.h>

#include "platform/data/JsonReader.h"
#include "platform/data/Resources.h"

TEST(StringTableTest, ALanguageWithoutItsOwnFileReadsByTheLanguageRule) {
    platform::Resources::SetRoot(REX_ASSETS);
    // ChineseTraditional reads the Simplified file and Japanese the English one, so the resource
    // path is checked as well as the words.
    const std::pair<const char*, bool> cases[] = {
        {"English", false}, {"ChineseSimplified", true}, {"ChineseTraditional", true}, {"Japanese", false}};
    for (const auto& [language, chinese] : cases) {
        EXPECT_EQ(StringTable::IsChinese(language), chinese) << language;
        const StringTable table = StringTable::ForLanguage(language, StringTable::IsChinese(language));
        EXPECT_EQ(table.ResourcePath(), chinese ? "Strings/ChineseSimplified" : "Strings/English") << language;
        EXPECT_EQ(table.Format("level.label", 7), chinese ? "第 7 关" : "LEVEL 7") << language;
        // A screen still in English is not the Chinese player's words.
        EXPECT_EQ(table.Shows("LEVEL 7"), !chinese) << language;
        EXPECT_EQ(table.Shows("第 7 关"), chinese) << language;
    }
}

TEST(StringTableTest, AShownTextIsAValueWithItsPlacesFilledOrAPlainNumber) {
    const StringTable table = StringTable::Parse("Strings/X", R"({
        "a": "LEVEL {0}", "b": "{0} of {1}", "c": "WIN!", "d": "×{0}",
        "e": "Merge units\nto free {0} cells", "f": "{{0}} stays", "g": "{0:>3} left"})");
    // A place needs at least one character and may not span a line break, yet it may hold spaces
    // or words: "a of b of c" fits "{0} of {1}" with "b of c" as the second place. Doubled braces
    // stand for literal ones, so "{0} stays" matches and "7 stays" does not. Plain numbers may
    // carry a sign and commas, but only in groups of three: "12,500" passes, "1,50" fails.
    const std::pair<const char*, bool> cases[] = {
        {"WIN!", true},
        {"WIN", false},
        {"WIN!!", false},
        {"LEVEL 3", true},
        {"LEVEL 12 ", true},
        {"LEVEL ", false},
        {"LEVEL", false},
        {"LEVEL 3\n4", false},
        {"3 of 10", true},
        {"a of b of c", true},
        {" of 1", false},
        {"3 of ", false},
        {"×4", true},
        {"Merge units\nto free 2 cells", true},
        {"Merge units\nto free 2\n3 cells", false},
        {"{0} stays", true},
        {"7 stays", false},
        {"  7 left", true},
        {"42", true},
        {"-7", true},
        {"+3", true},
        {"12,500", true},
        {"1,234,567", true},
        {"1,50", false},
        {"12,5000", false},
        {"1234,567", false},
        {",500", false},
        {"+", false},
        {"3.5", false},
        {"", false},
        {"Rookie", false},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(table.Shows(text), shown) << '"' << text << '"';
}

TEST(StringTableTest, EveryShippedLanguageHasEveryEnglishKeyAndTheSamePlaces) {
    platform::Resources::SetRoot(REX_ASSETS);
    const StringTable english = StringTable::ForLanguage("English", false);
    // Parsed straight from its own file, so the rule that picks a file for a language plays no
    // part in the comparison.
    const auto own =
        StringTable::Parse("Strings/ChineseSimplified", *platform::Resources::ReadText("Strings/ChineseSimplified"));
    for (const auto& [key, words] : english.Entries()) {
        ASSERT_TRUE(own.Has(key)) << key;
        for (const char* place : {"{0}", "{1}"}) {
            EXPECT_EQ(words.find(place) == std::string::npos, own.Get(key).find(place) == std::string::npos)
                << key << " " << place;
        }
    }
    // Every English key was found above, so equal counts leave no room for an extra Chinese one.
    EXPECT_EQ(own.Entries().size(), english.Entries().size()) << "a Chinese key that English lacks";
}

TEST(StringTableTest, BadTablesAndMissingKeysNameTheFileAndKey) {
    const std::pair<const char*, const char*> bad[] = {
        {R"(["a"])", "Strings/X"},
        {R"({"a": 3})", "Strings/X: a"},
        {R"({"a": )", "Strings/X"},
    };
    for (const auto& [text, named] : bad) {
        // The message itself is checked, which EXPECT_THROW cannot do. Another exception type is
        // not caught here and fails the test.
        try {
            StringTable::Parse("Strings/X", text);
            ADD_FAILURE() << text;
        } catch (const platform::DataError& error) {
            EXPECT_NE(std::string(error.what()).find(named), std::string::npos) << error.what();
        }
    }
    const StringTable table = StringTable::Parse("Strings/X", R"({"a": "LEVEL {0} of {1}"})");
    EXPECT_THROW(table.Get("b"), platform::DataError);
    // The text has two places, so one argument is too few and must throw rather than leave {1} on
    // the screen.
    EXPECT_THROW(table.Format("a", 1), platform::DataError);
    EXPECT_EQ(table.Format("a", 1, 2), "LEVEL 1 of 2");
    try {
        table.LabelWords("Prefabs/UI/X", "Title.Text.key", "b");
        ADD_FAILURE() << "a label naming a key the table lacks";
    } catch (const platform::DataError& error) {
        EXPECT_STREQ(error.what(), "Prefabs/UI/X: Title.Text.key: no text \"b\" in Strings/X");
    }
}
