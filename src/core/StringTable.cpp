/*
 * Loads the words of a language from its JSON resource, hands them out by key and can tell whether
 * a shown text came from them. ForLanguage picks the resource, has Parse turn it into entries_ and
 * fills the gaps from English. Lookups and formatting read entries_, while Shows reads patterns_,
 * which BuildMatcher derives from it. BuildMatcher must therefore run again after entries_
 * changes, or Shows would test against the old words.
 */
#include "core/StringTable.h"

#include <algorithm>

#include "platform/data/JsonReader.h"
#include "platform/data/Resources.h"

namespace {

std::string TablePath(std::string_view language) { return std::string(StringTable::kFolder) + std::string(language); }

StringTable LoadTable(std::string_view language) {
    const std::string path = TablePath(language);
    return StringTable::Parse(path, platform::Resources::RequiredText(path));
}

// Empty text is not a number, which also rejects a lone sign and a missing group such as ",500".
bool IsDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "42", "-7", "+3", "12,500": a count needs no words in any language.
bool IsPlainNumber(std::string_view text) {
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) return IsDigits(text);
    // Up to three digits may stand before the first comma, so "1234,567" is refused while "1234"
    // without a comma has already passed.
    if (comma > 3 || !IsDigits(text.substr(0, comma))) return false;
    // Each round takes a comma and three digits. "12,500" leaves ",500" and then nothing, so it
    // passes; "1,2345" leaves "5" after one round and fails the size test.
    for (text.remove_prefix(comma); !text.empty(); text.remove_prefix(4)) {
        if (text.size() < 4 || text[0] != ',' || !IsDigits(text.substr(1, 3))) return false;
    }
    return true;
}

// The fixed text of a value around its places: "LEVEL {0}!" gives "LEVEL " and "!"; "{{" and
// "}}" are braces, as fmt reads them.
std::vector<std::string> SplitAtPlaces(std::string_view value) {
    std::vector<std::string> pieces(1);
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        const size_t close = c == '{' ? value.find('}', i) : std::string_view::npos;
        // Doubled braces are tested before a place, so "{{0}}" becomes the fixed text "{0}" and
        // not a place. The extra increment skips the second brace of the pair.
        if ((c == '{' || c == '}') && i + 1 < value.size() && value[i + 1] == c) {
            pieces.back() += c;
            ++i;
        } else if (close != std::string_view::npos) {
            // A place starts a new piece and its number is dropped, so n places give n + 1 pieces,
            // some perhaps empty. A '{' with no '}' after it falls through and counts as fixed
            // text.
            pieces.emplace_back();
            i = close;
        } else {
            pieces.back() += c;
        }
    }
    return pieces;
}

bool HasNoBreak(std::string_view text) { return text.find('\n') == std::string_view::npos; }

// Whether `text` from `at` is a filling, pieces[piece], a filling, ... to the last piece at the
// very end; a filling is at least one character and never a line break.
bool FillsFrom(std::string_view text, size_t at, const std::vector<std::string>& pieces, size_t piece) {
    const std::string& fixed = pieces[piece];
    if (piece + 1 == pieces.size()) {
        // This test also keeps the unsigned subtraction below from wrapping. For "LEVEL 12!" with
        // the last piece "!", at is 6 and start is 8, which leaves "12" as the filling.
        if (text.size() < at + 1 + fixed.size()) return false;
        const size_t start = text.size() - fixed.size();
        return text.substr(start) == fixed && HasNoBreak(text.substr(at, start - at));
    }
    // The search starts one past `at` to leave the filling at least one character, even when the
    // fixed piece is empty because two places touch.
    for (size_t found = text.find(fixed, at + 1); found != std::string_view::npos;
         found = text.find(fixed, found + 1)) {
        // A later match would only make this filling longer, break included.
        if (!HasNoBreak(text.substr(at, found - at))) return false;
        // If the remaining pieces do not fit after this match, the loop tries the next match of
        // the same piece.
        if (FillsFrom(text, found + fixed.size(), pieces, piece + 1)) return true;
    }
    return false;
}

bool Matches(std::string_view text, const std::vector<std::string>& pieces) {
    // A value without places has a single piece and must equal the whole text; otherwise the first
    // piece must open the text and the fillings start right behind it.
    if (pieces.size() == 1) return text == pieces[0];
    return text.substr(0, pieces[0].size()) == pieces[0] && FillsFrom(text, pieces[0].size(), pieces, 1);
}

}  // namespace

StringTable StringTable::ForLanguage(std::string_view language, bool chinese) {
    std::string chosen(language);
    // A language without a file falls back here: "Chinese" would become "ChineseSimplified" and
    // "French" would become English.
    if (!platform::Resources::Find(TablePath(chosen), ".json")) chosen = chinese ? "ChineseSimplified" : kEnglish;
    StringTable table = LoadTable(kEnglish);
    if (chosen == kEnglish) return table;
    StringTable own = LoadTable(chosen);
    own.entries_.merge(table.entries_);  // keeps the table's own words where both have a key
    // Parse built the patterns before the merge, so they lack the values just taken over from
    // English.
    own.BuildMatcher();
    return own;
}

StringTable StringTable::Parse(std::string_view resourcePath, std::string_view text) {
    const platform::Json json = platform::ParseJsonText(resourcePath, text);
    const platform::FieldPath root(resourcePath);
    platform::RequireObject(json, root);
    StringTable table;
    table.resourcePath_ = std::string(resourcePath);
    for (const auto& [key, value] : json.items()) {
        // The key goes into the path, so an error in reading a value names the entry it belongs
        // to.
        platform::ReadValue(value, table.entries_[key], root.Key(key));
    }
    table.BuildMatcher();
    return table;
}

bool StringTable::IsChinese(std::string_view language) {
    return language == "ChineseSimplified" || language == "ChineseTraditional" || language == "Chinese";
}

bool StringTable::Shows(std::string_view text) const {
    if (IsPlainNumber(text)) return true;
    return std::any_of(patterns_.begin(), patterns_.end(),
                       [text](const auto& pieces) { return Matches(text, pieces); });
}

void StringTable::BuildMatcher() {
    patterns_.clear();
    for (const auto& [key, words] : entries_) patterns_.push_back(SplitAtPlaces(words));
}

const std::string& StringTable::Get(std::string_view key) const {
    // The map's transparent comparison finds a string_view without building a string for it.
    const auto entry = entries_.find(key);
    if (entry == entries_.end()) throw platform::DataError(resourcePath_, key, "no such text");
    return entry->second;
}

const std::string& StringTable::LabelWords(std::string_view templatePath, std::string_view labelPath,
                                           std::string_view key) const {
    // Checked before Get, whose own error would name the table and the key but not the template
    // and label that asked for them.
    if (!Has(key)) {
        throw platform::DataError(templatePath, labelPath, "no text \"" + std::string(key) + "\" in " + resourcePath_);
    }
    return Get(key);
}

std::string StringTable::FormatWith(std::string_view key, fmt::format_args args) const {
    try {
        // A missing key leaves here as the DataError that Get throws; the handler below turns just
        // the formatting errors into one.
        return fmt::vformat(Get(key), args);
    } catch (const fmt::format_error& error) {
        throw platform::DataError(resourcePath_, key, error.what());
    }
}
