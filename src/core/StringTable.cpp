#include "core/StringTable.h"

#include "platform/data/JsonReader.h"
#include "platform/data/Resources.h"

namespace {

std::string TablePath(std::string_view language) { return std::string(StringTable::kFolder) + std::string(language); }

StringTable LoadTable(std::string_view language) {
    const std::string path = TablePath(language);
    return StringTable::Parse(path, platform::Resources::RequiredText(path));
}

}  // namespace

StringTable StringTable::ForLanguage(std::string_view language, bool chinese) {
    std::string chosen(language);
    if (!platform::Resources::Find(TablePath(chosen), ".json")) chosen = chinese ? "ChineseSimplified" : kEnglish;
    StringTable table = LoadTable(kEnglish);
    if (chosen == kEnglish) return table;
    StringTable own = LoadTable(chosen);
    own.entries_.merge(table.entries_);  // keeps the table's own words where both have a key
    return own;
}

StringTable StringTable::Parse(std::string_view resourcePath, std::string_view text) {
    const platform::Json json = platform::ParseJsonText(resourcePath, text);
    const platform::FieldPath root(resourcePath);
    platform::RequireObject(json, root);
    StringTable table;
    table.resourcePath_ = std::string(resourcePath);
    for (const auto& [key, value] : json.items()) {
        platform::ReadValue(value, table.entries_[key], root.Key(key));
    }
    return table;
}

const std::string& StringTable::Get(std::string_view key) const {
    const auto entry = entries_.find(key);
    if (entry == entries_.end()) throw platform::DataError(resourcePath_, key, "no such text");
    return entry->second;
}

std::string StringTable::FormatWith(std::string_view key, fmt::format_args args) const {
    try {
        return fmt::vformat(Get(key), args);
    } catch (const fmt::format_error& error) {
        throw platform::DataError(resourcePath_, key, error.what());
    }
}
