#include "core/StringTable.h"

#include <gtest/gtest.h>

#include "platform/data/JsonReader.h"
#include "platform/data/Resources.h"

TEST(StringTableTest, ALanguageWithoutItsOwnFileReadsByTheLanguageRule) {
    platform::Resources::SetRoot(REX_ASSETS);
    const std::pair<const char*, bool> cases[] = {
        {"English", false}, {"ChineseSimplified", true}, {"ChineseTraditional", true}, {"Japanese", false}};
    for (const auto& [language, chinese] : cases) {
        const StringTable table = StringTable::ForLanguage(language, chinese);
        EXPECT_EQ(table.ResourcePath(), chinese ? "Strings/ChineseSimplified" : "Strings/English") << language;
        EXPECT_EQ(table.Format("level.label", 7), chinese ? "第 7 关" : "LEVEL 7") << language;
    }
}

TEST(StringTableTest, EveryShippedLanguageHasEveryEnglishKeyAndTheSamePlaces) {
    platform::Resources::SetRoot(REX_ASSETS);
    const StringTable english = StringTable::ForLanguage("English", false);
    const auto own =
        StringTable::Parse("Strings/ChineseSimplified", *platform::Resources::ReadText("Strings/ChineseSimplified"));
    for (const auto& [key, words] : english.Entries()) {
        ASSERT_TRUE(own.Has(key)) << key;
        for (const char* place : {"{0}", "{1}"}) {
            EXPECT_EQ(words.find(place) == std::string::npos, own.Get(key).find(place) == std::string::npos)
                << key << " " << place;
        }
    }
    EXPECT_EQ(own.Entries().size(), english.Entries().size()) << "a Chinese key that English lacks";
}

TEST(StringTableTest, BadTablesAndMissingKeysNameTheFileAndKey) {
    const std::pair<const char*, const char*> bad[] = {
        {R"(["a"])", "Strings/X"},
        {R"({"a": 3})", "Strings/X: a"},
        {R"({"a": )", "Strings/X"},
    };
    for (const auto& [text, named] : bad) {
        try {
            StringTable::Parse("Strings/X", text);
            ADD_FAILURE() << text;
        } catch (const platform::DataError& error) {
            EXPECT_NE(std::string(error.what()).find(named), std::string::npos) << error.what();
        }
    }
    const StringTable table = StringTable::Parse("Strings/X", R"({"a": "LEVEL {0} of {1}"})");
    EXPECT_THROW(table.Get("b"), platform::DataError);
    EXPECT_THROW(table.Format("a", 1), platform::DataError);
    EXPECT_EQ(table.Format("a", 1, 2), "LEVEL 1 of 2");
}
