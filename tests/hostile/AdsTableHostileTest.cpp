/*
 * Feeds broken ad tables to AdsData::ReadTable and checks what still loads and what is logged. The
 * shipped table is split into lines, its third line is replaced by a damaged row, and the joined
 * text is parsed again. A second test passes whole texts of noise, which must give an empty list.
 * Logging is silenced for each test, while the messages can still be searched.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ads/AdsData.h"
#include "hostile/HostileText.h"
#include "platform/base/Log.h"

namespace {

std::string ShippedTable() {
    std::ifstream in(std::string(REX_ASSETS) + "/" + std::string(AdsData::AndroidTablePath) + ".txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// getline drops the line ends, and a final newline adds no empty entry, so entry i is line i + 1
// of the file.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

class AdsTableHostileTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Log::Clear(); }

    platform::Log::Silence silence_;
};

}  // namespace

// A broken row of the table is left out with an error naming the file and its line; the rows
// around it still load, so the game starts with the placements it can serve.
TEST_F(AdsTableHostileTest, ABrokenSecondRowIsLoggedByFileAndLineAndTheOthersLoad) {
    const std::vector<std::string> shipped = Lines(ShippedTable());
    ASSERT_EQ(shipped.size(), 4u);
    const std::string row = shipped[2];
    // The last tab splits the row: head keeps everything up to and including it, so a case can
    // swap the source cell alone.
    const std::string cell3 = row.substr(row.rfind('\t') + 1);
    const std::string head = row.substr(0, row.rfind('\t') + 1);
    struct Case {
        const char* what;
        std::string row;
        const char* logged;
    };
    // Each case breaks one thing, so the logged text can be exact. 4294967296 is 2^32 and does not
    // fit 32 bits; -2147483648 does fit and is refused for its sign. The parser allows 256 levels,
    // so the bracket in column 257 is the first one too many. The last case keeps a valid source
    // cell, leaving only the format wrong.
    const Case cases[] = {
        {"cut inside the source cell", row.substr(0, row.size() / 2 + 30), "line 3: source cell"},
        {"cut after the name", row.substr(0, row.find('\t')), "line 3: has 1 cells, needs at least 4"},
        {"the source cell an object", head + R"({"InfoList": []})", "line 3: InfoList: expected an array"},
        {"a source that is a number", head + "[7]", "line 3: InfoList[0]: expected an object"},
        {"an order beyond 32 bits", head + R"([{"ad_source":"max","ad_id":"x","ad_order":4294967296}])",
         "line 3: InfoList[0].ad_order: integer 4294967296 is outside the 32-bit range"},
        {"an order that is a fraction", head + R"([{"ad_source":"max","ad_id":"x","ad_order":0.5}])",
         "line 3: InfoList[0].ad_order: expected an integer"},
        {"the largest negative order", head + R"([{"ad_source":"max","ad_id":"x","ad_order":-2147483648}])",
         "line 3: InfoList[0].ad_order: is negative (-2147483648)"},
        {"an id of ten megabytes, nested in an array", head + "[{\"ad_id\":[" + hostile::HugeString() + "]}]",
         "line 3: InfoList[0].ad_id: expected a string"},
        {"the source cell nested 100000 deep", head + hostile::DeepArray(100000),
         "line 3: source cell: line 1, column 257: arrays and objects nested deeper than 256 levels"},
        {"a number too large for a double", head + "[{\"ad_order\":1e999}]", "line 3: source cell: number overflow"},
        {"an unknown format", row.substr(0, row.find('\t')) + "\tvideo\tx\t" + cell3, "line 3: AdsType: 'video'"},
    };
    for (const Case& c : cases) {
        // Otherwise a message left by an earlier case could satisfy the search below.
        platform::Log::Clear();
        std::vector<std::string> lines = shipped;
        lines[2] = c.row;
        const std::vector<AdsInfo> placements = AdsData::ReadTable(AdsData::AndroidTablePath, Joined(lines));
        // Fatal, because the two entries are indexed next. Of four lines the first gives no
        // placement and the third is broken, which leaves banner and reward.
        ASSERT_EQ(placements.size(), 2u) << c.what;
        EXPECT_EQ(placements[0].Name, "banner") << c.what;
        EXPECT_EQ(placements[1].Name, "reward") << c.what;
        EXPECT_TRUE(platform::Log::Contains(std::string(AdsData::AndroidTablePath) + ": " + c.logged)) << c.what;
    }
}

TEST_F(AdsTableHostileTest, AWholeTextOfNoiseGivesNoPlacementsAndNoCrash) {
    // The last text is given its length of 8 because it starts with a zero byte, where a plain C
    // string would end.
    const std::string noise[] = {hostile::HugeString(), hostile::DeepArray(100000), std::string(100000, '\t'),
                                 std::string(10000, '\n'), std::string("\0\t\0\t\0\t\0\n", 8)};
    for (const std::string& text : noise) {
        EXPECT_TRUE(AdsData::ReadTable(AdsData::AndroidTablePath, text).empty());
    }
}
