#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

// The words of one language, by key, from "Strings/<Language>". A value may hold numbered
// places ("LEVEL {0}") that Format fills. Every text a player reads comes from here, so a
// further language is one more file.
class StringTable {
public:
    static constexpr std::string_view kFolder = "Strings/";
    static constexpr std::string_view kEnglish = "English";

    // The table for a system language: its own file when one ships, else the Chinese table for
    // a Chinese language and English for every other. Keys a table lacks read as in English.
    static StringTable ForLanguage(std::string_view language, bool chinese);
    // The game's language rule: the Chinese languages read the Chinese table.
    static bool IsChinese(std::string_view language);
    // One table file's text; throws DataError naming the file and key for anything but an
    // object of strings.
    static StringTable Parse(std::string_view resourcePath, std::string_view text);

    // Throws DataError naming this table and the key when the key is not in it.
    const std::string& Get(std::string_view key) const;
    // The value with its places filled; a value whose places do not fit is a DataError too.
    template <typename... Args>
    std::string Format(std::string_view key, const Args&... args) const {
        return FormatWith(key, fmt::make_format_args(args...));
    }
    bool Has(std::string_view key) const { return entries_.find(key) != entries_.end(); }
    // The words a template's label names by `key`; throws DataError naming the template and the
    // label at `labelPath` (and this table) when the table lacks the key.
    const std::string& LabelWords(std::string_view templatePath, std::string_view labelPath,
                                  std::string_view key) const;
    // Whether a shown text is this table's words: a value as it stands, a value whose places
    // are filled with text that has no line break, or a plain number, which needs no words.
    bool Shows(std::string_view text) const;

    const std::map<std::string, std::string, std::less<>>& Entries() const { return entries_; }
    // The file the table's own words come from ("Strings/English").
    const std::string& ResourcePath() const { return resourcePath_; }

private:
    std::string FormatWith(std::string_view key, fmt::format_args args) const;
    // Splits every value at its places, once, for Shows.
    void BuildMatcher();

    std::string resourcePath_;
    std::map<std::string, std::string, std::less<>> entries_;
    // Each value's fixed text, in order, split where its places are.
    std::vector<std::vector<std::string>> patterns_;
};
