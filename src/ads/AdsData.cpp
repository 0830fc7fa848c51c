/*
 * Turns the tab-separated ad tables into placements. Load calls OnValidate, which fetches each
 * platform's text and passes it to ReadTable; that splits it into lines and cells, and ReadRow
 * checks and converts one row. Errors act on two levels: a bad row is caught in ReadTable and
 * costs only itself, while a missing text throws out of Load.
 */
#include "ads/AdsData.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string>

#include "platform/base/Log.h"
#include "platform/data/Resources.h"

namespace {

constexpr size_t kRequiredCells = 4;

// Keeps empty pieces and returns at least one: "a,,b" split at the comma gives "a", "" and "b".
// The pieces are views, so the text must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (size_t end = text.find(separator); end != std::string_view::npos; end = text.find(separator, start)) {
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// The source cell is a JSON array of source objects; positions in errors count within the cell.
std::vector<AdsIDJson> ReadSources(const std::string& rowName, std::string_view cell) {
    const platform::Json sources = platform::ParseJsonText(rowName + ": source cell", cell);
    std::vector<AdsIDJson> list;
    platform::ReadValue(sources, list, platform::FieldPath(rowName).Key("InfoList"));
    return list;
}

// The waterfall walk looks for each order 0, 1, 2, ... in turn, so the orders must be distinct
// and not negative for it to find every source.
void RequireUsableOrders(const std::vector<AdsIDJson>& sources, const platform::FieldPath& path) {
    std::set<int32_t> seen;
    for (size_t i = 0; i < sources.size(); ++i) {
        const int32_t order = sources[i].ad_order;
        if (order < 0) {
            path.Index(i).Key("ad_order").Fail("is negative (" + std::to_string(order) + ")");
        }
        if (!seen.insert(order).second) {
            path.Index(i).Key("ad_order").Fail(std::to_string(order) + " is given twice");
        }
    }
}

// One data row as a placement; throws DataError naming the row and the cell at fault.
AdsInfo ReadRow(const std::string& rowName, const std::vector<std::string_view>& cells) {
    const platform::FieldPath row(rowName);
    // Checked before any cell is indexed; cells after the fourth are ignored. An empty line counts
    // as one cell and is refused here.
    if (cells.size() < kRequiredCells) {
        row.Fail("has " + std::to_string(cells.size()) + " cells, needs at least 4");
    }
    // The match is exact, so "Banner" or a name with a space around it is refused.
    const std::optional<AdsType> type = AdsTypeNamed(cells[1]);
    if (!type) {
        row.Key("AdsType").Fail("'" + std::string(cells[1]) + "' is not banner, interstitial or rewarded");
    }
    std::vector<AdsIDJson> sources = ReadSources(rowName, cells[3]);
    RequireUsableOrders(sources, row.Key("InfoList"));
    // Puts orders 2, 0, 1 into 0, 1, 2; the check above has already ruled out ties.
    std::stable_sort(sources.begin(), sources.end(),
                     [](const AdsIDJson& a, const AdsIDJson& b) { return a.ad_order < b.ad_order; });
    // The cells are views into the table text, so they are copied into strings that outlive it.
    return AdsInfo{std::string(cells[0]), *type, std::string(cells[2]), std::move(sources)};
}

std::vector<AdsInfo> LoadTable(std::string_view resourcePath) {
    const std::optional<std::string> text = platform::Resources::ReadText(resourcePath, ".txt");
    if (!text) {
        throw platform::DataError(resourcePath, "", "the table text is missing or unreadable");
    }
    return AdsData::ReadTable(resourcePath, *text);
}

}  // namespace

AdsData AdsData::Load() {
    AdsData data;
    data.OnValidate();
    return data;
}

void AdsData::OnValidate() {
    // When this table's text is missing the throw leaves the Android list as it was.
    GetIOSAppLovinMaxInfo();
    GetAndroidAppLovinMaxInfo();
}

void AdsData::GetIOSAppLovinMaxInfo() {
    // Cleared before loading, so a failed load leaves an empty list and not the old one.
    IosAppLovinMax.clear();
    IosAppLovinMax = LoadTable(IosTablePath);
}

void AdsData::GetAndroidAppLovinMaxInfo() {
    AndroidAppLovinMax.clear();
    AndroidAppLovinMax = LoadTable(AndroidTablePath);
}

std::vector<AdsInfo> AdsData::ReadTable(std::string_view resourcePath, std::string_view text) {
    const std::vector<std::string_view> lines = Split(text, '\n');
    // A text of a single line is the header alone, with no row to lose.
    if (lines.size() > 1 && !lines.back().empty()) {
        platform::Log::Warning("{}: line {} is not read: the text does not end with a line feed", resourcePath,
                               lines.size());
    }
    std::vector<AdsInfo> placements;
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::string rowName = std::string(resourcePath) + ": line " + std::to_string(i + 1);
        try {
            placements.push_back(ReadRow(rowName, Split(lines[i], '\t')));
        } catch (const platform::DataError& e) {
            platform::Log::Error("{}; row skipped", e.what());
        }
    }
    return placements;
}
