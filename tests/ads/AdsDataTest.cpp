/*
 * Checks how the placement tables are read from tab-separated text whose last cell holds a JSON
 * list of sources. Most tests build a small table from the helpers below and pass it to ReadTable,
 * then look at the placements returned and at the log. The last two go through Load instead, once
 * with the shipped assets and once with an empty folder. Bad rows are expected to cost only
 * themselves, while a missing table stops the whole load.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ads/AdsData.h"
#include "platform/base/Log.h"
#include "platform/data/Resources.h"

namespace {

constexpr std::string_view kTable = "Table";
const std::string kHeader = "Name\tAdsType\tDscribe\tAdsIDJsons\n";

// Adds no line feed, so that each test decides how its lines end.
std::string Row(const std::string& name, const std::string& type, const std::string& sources) {
    return name + "\t" + type + "\tabout " + name + "\t" + sources;
}

// Source("max", 0) gives {"ad_source":"max","ad_id":"max-0","ad_order":0}, so the id shows both
// the key and the order it was made from.
std::string Source(const std::string& key, int order) {
    return R"({"ad_source":")" + key + R"(","ad_id":")" + key + "-" + std::to_string(order) + R"(","ad_order":)" +
           std::to_string(order) + "}";
}

const std::string kOneSource = "[" + Source("max", 0) + "]";
const std::string kThreeRows = kHeader + Row("banner", "banner", kOneSource) + "\n" +
                               Row("interstitial", "interstitial", kOneSource) + "\n" +
                               Row("reward", "rewarded", kOneSource) + "\n";

std::vector<std::string> Names(const std::vector<AdsInfo>& placements) {
    std::vector<std::string> names;
    for (const AdsInfo& placement : placements) {
        names.push_back(placement.Name);
    }
    return names;
}

std::vector<int32_t> Orders(const AdsInfo& placement) {
    std::vector<int32_t> orders;
    for (const AdsIDJson& source : placement.AdsIDJsons) {
        orders.push_back(source.ad_order);
    }
    return orders;
}

class AdsDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Resources::SetRoot(REX_ASSETS);
        platform::Log::Clear();
    }
    // The root is shared by the whole process, so it is put back even after a test that pointed it
    // at another folder.
    void TearDown() override { platform::Resources::SetRoot(REX_ASSETS); }

    // Held as a member so that it lasts for the whole of each test; the log's lines can still be
    // searched meanwhile.
    platform::Log::Silence silence_;
};

TEST_F(AdsDataTest, RowsAreTheLinesBetweenTheHeaderAndTheFinalLineFeed) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> names;
    };
    // A row counts only when a line feed closes it, so cutting the last character of the three-row
    // text loses the reward row. In the carriage return case the source cell ends in "]\r", which
    // still parses because JSON allows that character as white space.
    const std::vector<Case> cases = {
        {"three rows and a final line feed", kThreeRows, {"banner", "interstitial", "reward"}},
        {"no final line feed: the last row is not read",
         kThreeRows.substr(0, kThreeRows.size() - 1),
         {"banner", "interstitial"}},
        {"header only", kHeader, {}},
        {"header only, no line feed", kHeader.substr(0, kHeader.size() - 1), {}},
        {"empty text", "", {}},
        {"carriage returns stay in the last cell, which still reads as JSON",
         kHeader + Row("banner", "banner", kOneSource) + "\r\n" + Row("reward", "rewarded", kOneSource) + "\r\n",
         {"banner", "reward"}},
        {"cells after the fourth are ignored",
         kHeader + Row("reward", "rewarded", kOneSource) + "\tnote\t[x\n",
         {"reward"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Names(AdsData::ReadTable(kTable, c.text)), c.names) << c.what;
    }
}

TEST_F(AdsDataTest, ATableWithoutFinalLineFeedWarnsAboutTheUnreadRow) {
    AdsData::ReadTable(kTable, kThreeRows.substr(0, kThreeRows.size() - 1));
    EXPECT_TRUE(platform::Log::Contains("Table: line 4 is not read"));
}

TEST_F(AdsDataTest, ARowKeepsItsFieldsAndSourcesComeInAscendingOrder) {
    struct Case {
        const char* what;
        std::string sources;
        std::vector<int32_t> orders;
    };
    // Orders only sort the sources and need not be consecutive: 5 and 0 come back as 0 and 5, with
    // nothing put in between.
    const std::vector<Case> cases = {
        {"2, 0, 1", "[" + Source("max", 2) + "," + Source("csj", 0) + "," + Source("admob", 1) + "]", {0, 1, 2}},
        {"gaps are passed over", "[" + Source("max", 5) + "," + Source("csj", 0) + "]", {0, 5}},
        {"no sources", "[]", {}},
    };
    for (const Case& c : cases) {
        const std::vector<AdsInfo> placements =
            AdsData::ReadTable(kTable, kHeader + Row("reward", "rewarded", c.sources) + "\n");
        // An assertion, because the next line indexes the first placement.
        ASSERT_EQ(placements.size(), 1u) << c.what;
        EXPECT_EQ(Orders(placements[0]), c.orders) << c.what;
    }
    // The sources are given with order 1 first, so finding "csj" at index 0 proves that whole
    // records were moved and not just their numbers.
    const AdsInfo placement = AdsData::ReadTable(
        kTable, kHeader + Row("reward", "rewarded", "[" + Source("max", 1) + "," + Source("csj", 0) + "]") + "\n")[0];
    EXPECT_EQ(placement.AdsType, AdsType::rewarded);
    EXPECT_EQ(placement.Dscribe, "about reward");
    EXPECT_EQ(placement.AdsIDJsons[0].ad_source, "csj");
    EXPECT_EQ(placement.AdsIDJsons[0].ad_id, "csj-0");
    EXPECT_EQ(placement.AdsIDJsons[1].ad_source, "max");
}

// Reading the table does not judge source keys, so the unknown one keeps its place at order 0
// ahead of "max".
TEST_F(AdsDataTest, ASourceWithAnUnknownKeyStaysInTheRecord) {
    const std::vector<AdsInfo> placements = AdsData::ReadTable(
        kTable, kHeader + Row("banner", "banner", "[" + Source("nosuch", 0) + "," + Source("max", 1) + "]") + "\n");
    ASSERT_EQ(placements.size(), 1u);
    EXPECT_EQ(placements[0].AdsIDJsons[0].ad_source, "nosuch");
}

TEST_F(AdsDataTest, ABadRowIsLoggedWithItsLineAndTheOtherRowsLoad) {
    struct Case {
        const char* what;
        std::string row;
        const char* logged;
    };
    // Each row breaks one rule, and the expected text names the line and, for a fault inside the
    // JSON, the index and field. An empty line counts as one cell, and two sources without an
    // order clash because both read as 0.
    const std::vector<Case> cases = {
        {"three cells", "reward\trewarded\tabout", "Table: line 3: has 3 cells, needs at least 4"},
        {"blank line", "", "Table: line 3: has 1 cells"},
        {"format spelt as the ad name", Row("reward", "reward", kOneSource), "Table: line 3: AdsType: 'reward'"},
        {"source cell is not JSON", Row("reward", "rewarded", "[{\"ad_source\":"), "Table: line 3: source cell"},
        {"source cell is an object", Row("reward", "rewarded", Source("max", 0)), "expected an array"},
        {"source of the wrong type", Row("reward", "rewarded", R"([{"ad_order":"0"}])"),
         "Table: line 3: InfoList[0].ad_order: expected an integer"},
        {"orders given twice", Row("reward", "rewarded", "[" + Source("max", 0) + "," + Source("csj", 0) + "]"),
         "Table: line 3: InfoList[1].ad_order: 0 is given twice"},
        {"orders left out read as 0 twice", Row("reward", "rewarded", R"([{"ad_source":"max"},{"ad_source":"csj"}])"),
         "InfoList[1].ad_order: 0 is given twice"},
        {"negative order", Row("reward", "rewarded", "[" + Source("max", -1) + "]"),
         "Table: line 3: InfoList[0].ad_order: is negative (-1)"},
    };
    for (const Case& c : cases) {
        // Without this, a message from an earlier case could satisfy the checks of a later one.
        platform::Log::Clear();
        const std::string text = kHeader + Row("banner", "banner", kOneSource) + "\n" + c.row + "\n" +
                                 Row("interstitial", "interstitial", kOneSource) + "\n";
        EXPECT_EQ(Names(AdsData::ReadTable(kTable, text)), (std::vector<std::string>{"banner", "interstitial"}))
            << c.what;
        EXPECT_TRUE(platform::Log::Contains(c.logged)) << c.what;
        EXPECT_TRUE(platform::Log::Contains("row skipped")) << c.what;
    }
}

TEST_F(AdsDataTest, TheShippedTablesHoldTheThreePlacementsWithKnownSources) {
    const AdsData data = AdsData::Load();
    const std::set<std::string> knownKeys = {"max", "admob", "audiencenetwork", "csj"};
    for (const std::vector<AdsInfo>* table : {&data.AndroidAppLovinMax, &data.IosAppLovinMax}) {
        // An assertion, because the checks below index three placements.
        ASSERT_EQ(Names(*table), (std::vector<std::string>{"banner", "interstitial", "reward"}));
        EXPECT_EQ((*table)[0].AdsType, AdsType::banner);
        EXPECT_EQ((*table)[1].AdsType, AdsType::interstitial);
        EXPECT_EQ((*table)[2].AdsType, AdsType::rewarded);
        for (const AdsInfo& placement : *table) {
            // Guards the look at the first source on the next line, which would be out of range
            // for an empty list.
            ASSERT_FALSE(placement.AdsIDJsons.empty()) << placement.Name;
            EXPECT_TRUE(knownKeys.contains(placement.AdsIDJsons[0].ad_source)) << placement.Name;
        }
    }
    // The shipped tables must load without a single log line, so a skipped row or an unread last
    // line would fail here.
    EXPECT_TRUE(platform::Log::Lines().empty());
}

TEST_F(AdsDataTest, AMissingTableStopsTheLoadNamingTheFile) {
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "rexrifles-adsdata-empty";
    // Does nothing when the folder is left over from an earlier run, so the test can be repeated.
    std::filesystem::create_directories(empty);
    platform::Resources::SetRoot(empty);
    // Caught by hand and not with a throw macro, because the message itself is checked for the
    // table's name.
    try {
        AdsData::Load();
        // Reached only if Load returns, which would mean that the missing table went unnoticed.
        FAIL() << "a missing table loaded";
    } catch (const platform::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("AdvertisementData_AppLovinMax_IOS"), std::string::npos) << e.what();
    }
}

}  // namespace
