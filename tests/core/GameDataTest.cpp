/*
 * Loads the unit catalogue, the level layouts and the economy tables from JSON text and checks
 * them one by one and against each other. Most tests take the small valid set in Files, change it
 * in one place and pass it to LoadOutcome, which turns a DataError into its message so that the
 * text can be compared. A placement off the grid is the exception: it loads, and its warning is
 * read back from the log. The shipped files go through the same path.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "core/GameData.h"
#include "platform/base/Log.h"

namespace {

using platform::Json;

// REX_ASSETS is a directory set by the build. A file that cannot be opened gives an empty text and
// no error here.
std::string ReadAsset(const std::string& relativePath) {
    std::ifstream in(std::string(REX_ASSETS) + "/" + relativePath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Three small files that pass every rule; each case below breaks one of them.
struct Files {
    // Three soldiers and two dinosaurs, so that ObjIndex 3 is valid for one kind and out of range
    // for the other. An ATK of 0 and a missing VfxName are accepted.
    Json catalogue = Json::parse(R"({"name": "test", "Person": [
        {"Name": "A", "HP": 10, "ATK": 1, "exp": 0, "EARN": 1, "Audio": "a", "Level": 0, "VfxName": "Bullet"},
        {"Name": "B", "HP": 20, "ATK": 2, "exp": 0, "EARN": 2, "Audio": "a", "Level": 1, "VfxName": "Bullet"},
        {"Name": "C", "HP": 30, "ATK": 3, "exp": 0, "EARN": 3, "Audio": "a", "Level": 2, "VfxName": "Shell"}],
      "Dinosaur": [
        {"Name": "X", "HP": 15, "ATK": 0, "exp": 0, "EARN": 1, "Audio": "d", "Level": 0},
        {"Name": "Y", "HP": 25, "ATK": 4, "exp": 0, "EARN": 2, "Audio": "d", "Level": 1}]})");
    // The Null entry has an ObjIndex of 99 and still passes, since it refers to no unit list. The
    // number of levels, two, has to match the entries of LevelCoinDatainfo below.
    Json layouts = Json::parse(R"({"LevelSceneDataInfo": [
        [{"ObjEnum": "Dinosaur", "PosIndex": 1, "ObjIndex": 1}],
        [{"ObjEnum": "Person", "PosIndex": 5, "ObjIndex": 3}, {"ObjEnum": "Dinosaur", "PosIndex": 15, "ObjIndex": 2},
         {"ObjEnum": "Null", "PosIndex": 1, "ObjIndex": 99}]]})");
    // The first price is 0, the lowest one allowed.
    Json economy = Json::parse(R"({"LevelCoinDatainfo": [100, 200], "ShopPDCoinDatainfo": [0, 20, 30],
        "shopPersonT": "UI/Shop/shopPersonT", "shopPersonF": "UI/Shop/shopPersonF",
        "shopDinosaurT": "UI/Shop/shopDinosaurT", "shopDinosaurF": "UI/Shop/shopDinosaurF"})");
};

// Loads and cross-checks the three texts as the game does at start; "ok" or the error.
std::string LoadOutcome(const std::string& catalogue, const std::string& layouts, const std::string& economy) {
    // Each loader checks its own text, and ValidateGameData compares the three results, so a
    // mismatch between files is reported only once each file has passed alone. An exception of
    // another type is not caught and fails the test.
    try {
        const PDItemData items = GameData::LoadPDItemData(GameData::PDItemDataPath, catalogue);
        const LevelSceneData levels = GameData::LoadLevelSceneData(GameData::LevelSceneDataPath, layouts);
        const SceneData tables = GameData::LoadSceneData(GameData::SceneDataPath, economy);
        GameData::ValidateGameData(items, levels, tables);
        return "ok";
    } catch (const platform::DataError& e) {
        return e.what();
    }
}

std::string LoadOutcome(const Files& files) {
    // Writing the edited values back to text makes every case go through the parser, as a real
    // file would.
    return LoadOutcome(files.catalogue.dump(), files.layouts.dump(), files.economy.dump());
}

// The warnings about layout cells off the grid written since the log was last cleared.
std::vector<std::string> OffGridWarnings() {
    std::vector<std::string> warnings;
    for (const platform::LogLine& line : platform::Log::Lines()) {
        // Picks the warnings by their wording, so rewording the message in the loader means
        // changing this text too.
        if (line.level == platform::LogLevel::Warning && line.text.find("is outside 1 to 15") != std::string::npos) {
            warnings.push_back(line.text);
        }
    }
    return warnings;
}

}  // namespace

TEST(GameData, TheShippedFilesLoadAndAgree) {
    // The text comes from the .json files, while messages use the path constants of GameData,
    // which have no extension.
    EXPECT_EQ(LoadOutcome(ReadAsset("Json/PDItemDataJson.json"), ReadAsset("Json/LevelSceneDataJson.json"),
                          ReadAsset("Data/SceneData.json")),
              "ok");
}

TEST(GameData, FieldsMapByName) {
    const Files files;
    // The first argument is only the label used in messages; the loader works on the text it is
    // given and opens nothing.
    const PDItemData items = GameData::LoadPDItemData("P", files.catalogue.dump());
    EXPECT_EQ(items.name, "test");
    ASSERT_EQ(items.Person.size(), 3u);
    EXPECT_EQ(items.Person[2].Name, "C");
    EXPECT_EQ(items.Person[2].HP, 30);
    EXPECT_EQ(items.Person[2].VfxName, "Shell");
    EXPECT_EQ(items.Dinosaur[1].ATK, 4);
    EXPECT_EQ(items.Dinosaur[1].Audio, "d");
    const LevelSceneData levels = GameData::LoadLevelSceneData("L", files.layouts.dump());
    ASSERT_EQ(levels.LevelSceneDataInfo.size(), 2u);
    EXPECT_EQ(levels.LevelSceneDataInfo[1][1].ObjEnum, "Dinosaur");
    // The loaded structure keeps the kind as text and the position counted from 1, as in the file;
    // the lookup in GamTools turns them into cells from 0.
    EXPECT_EQ(levels.LevelSceneDataInfo[1][1].PosIndex, 15);
    EXPECT_EQ(levels.LevelSceneDataInfo[1][1].ObjIndex, 2);
    const SceneData tables = GameData::LoadSceneData("S", files.economy.dump());
    EXPECT_EQ(tables.LevelCoinDatainfo, (std::vector<int32_t>{100, 200}));
    EXPECT_EQ(tables.ShopPDCoinDatainfo, (std::vector<int32_t>{0, 20, 30}));
    EXPECT_EQ(tables.shopDinosaurF, "UI/Shop/shopDinosaurF");
}

TEST(GameData, EveryDataFaultIsRefusedNamingFileAndField) {
    struct Case {
        std::function<void(Files&)> breakIt;
        std::string message;
    };
    // Messages are compared whole: the file, the path to the field with indexes from 0, then the
    // rule that was broken and often the value found.
    const Case cases[] = {
        {[](Files& f) { f.catalogue["Person"][1]["HP"] = "x"; },
         "Json/PDItemDataJson: Person[1].HP: expected an integer"},
        {[](Files& f) { f.catalogue["Person"][1]["HP"] = -1; },
         "Json/PDItemDataJson: Person[1].HP: must not be negative (got -1)"},
        {[](Files& f) { f.catalogue["Dinosaur"][0]["ATK"] = -5; },
         "Json/PDItemDataJson: Dinosaur[0].ATK: must not be negative (got -5)"},
        {[](Files& f) { f.catalogue["Dinosaur"][1]["Name"] = "A"; },
         "Json/PDItemDataJson: Dinosaur[1].Name: 'A' is already the name of Person[0]"},
        {[](Files& f) { f.catalogue["Person"][2]["Name"] = "B"; },
         "Json/PDItemDataJson: Person[2].Name: 'B' is already the name of Person[1]"},
        {[](Files& f) { f.catalogue["Person"][0].erase("Name"); },
         "Json/PDItemDataJson: Person[0].Name: must not be empty"},
        {[](Files& f) { f.catalogue["Person"] = Json::array(); },
         "Json/PDItemDataJson: Person: must hold at least one unit"},
        {[](Files& f) { f.catalogue.erase("Dinosaur"); }, "Json/PDItemDataJson: Dinosaur: must hold at least one unit"},
        {[](Files& f) { f.catalogue["Person"] = Json::object(); }, "Json/PDItemDataJson: Person: expected an array"},
        {[](Files& f) { f.catalogue = Json::array(); }, "Json/PDItemDataJson: expected an object"},
        {[](Files& f) { f.layouts["LevelSceneDataInfo"][0][0]["ObjEnum"] = "Robot"; },
         "Json/LevelSceneDataJson: LevelSceneDataInfo[0][0].ObjEnum: 'Robot' is not Person, Dinosaur or Null"},
        {[](Files& f) { f.layouts["LevelSceneDataInfo"][0][0]["ObjEnum"] = "dinosaur"; },
         "Json/LevelSceneDataJson: LevelSceneDataInfo[0][0].ObjEnum: 'dinosaur' is not Person, Dinosaur or Null"},
        {[](Files& f) {
             // Cell 21 is off the grid, which alone brings just a warning. Two entries sharing it
             // are still refused, so the check for taken cells covers positions off the grid as
             // well.
             f.layouts["LevelSceneDataInfo"][1][0]["PosIndex"] = 21;
             f.layouts["LevelSceneDataInfo"][1][1]["PosIndex"] = 21;
         },
         "Json/LevelSceneDataJson: LevelSceneDataInfo[1][1].PosIndex: cell 21 is already taken in this level"},
        {[](Files& f) { f.layouts["LevelSceneDataInfo"][1][1]["PosIndex"] = 5; },
         "Json/LevelSceneDataJson: LevelSceneDataInfo[1][1].PosIndex: cell 5 is already taken in this level"},
        {[](Files& f) { f.layouts["LevelSceneDataInfo"][1][0]["ObjIndex"] = 4; },
         "Json/LevelSceneDataJson: LevelSceneDataInfo[1][0].ObjIndex: 4 is outside 1 to 3, the Person list of "
         "Json/PDItemDataJson"},
        {[](Files& f) { f.layouts["LevelSceneDataInfo"][1][1]["ObjIndex"] = 3; },
         "Json/LevelSceneDataJson: LevelSceneDataInfo[1][1].ObjIndex: 3 is outside 1 to 2, the Dinosaur list of "
         "Json/PDItemDataJson"},
        {[](Files& f) { f.layouts["LevelSceneDataInfo"][0][0]["ObjIndex"] = 0; },
         "Json/LevelSceneDataJson: LevelSceneDataInfo[0][0].ObjIndex: 0 is outside 1 to 2, the Dinosaur list of "
         "Json/PDItemDataJson"},
        {[](Files& f) { f.economy["LevelCoinDatainfo"].push_back(300); },
         "Json/LevelSceneDataJson: LevelSceneDataInfo: holds 2 levels, but Data/SceneData LevelCoinDatainfo has 3"},
        {[](Files& f) { f.economy["LevelCoinDatainfo"] = Json::array(); },
         "Data/SceneData: LevelCoinDatainfo: must hold at least one entry"},
        {[](Files& f) { f.economy.erase("ShopPDCoinDatainfo"); },
         "Data/SceneData: ShopPDCoinDatainfo: must hold at least one entry"},
        {[](Files& f) { f.economy["ShopPDCoinDatainfo"][1] = -1; },
         "Data/SceneData: ShopPDCoinDatainfo[1]: a price must not be negative (got -1)"},
        {[](Files& f) { f.economy["ShopPDCoinDatainfo"][2] = 2.5; },
         "Data/SceneData: ShopPDCoinDatainfo[2]: expected an integer"},
        {[](Files& f) { f.economy["shopPersonT"] = 5; }, "Data/SceneData: shopPersonT: expected a string"},
    };
    // The unchanged set must pass first; otherwise a message below could come from the base data
    // instead of the change.
    ASSERT_EQ(LoadOutcome(Files{}), "ok");
    for (const Case& c : cases) {
        // A new set for each case keeps the faults from adding up.
        Files files;
        c.breakIt(files);
        EXPECT_EQ(LoadOutcome(files), c.message);
    }
}

TEST(GameData, APlacementOffTheGridIsCarriedWithOneWarningNamingFileAndEntry) {
    const platform::Log::Silence silence;
    struct Case {
        size_t level, entry;
        std::function<void(Json&)> edit;
        int32_t carried;
    };
    // 16 is the first position past the grid of 15. A missing PosIndex reads as 0, which lies
    // below 1 and is therefore reported in the same way.
    const Case cases[] = {
        {1, 0, [](Json& p) { p["PosIndex"] = 16; }, 16},
        {1, 0, [](Json& p) { p["PosIndex"] = 21; }, 21},
        {1, 1, [](Json& p) { p["PosIndex"] = -3; }, -3},
        {0, 0, [](Json& p) { p.erase("PosIndex"); }, 0},
    };
    for (const Case& c : cases) {
        Files files;
        c.edit(files.layouts["LevelSceneDataInfo"][c.level][c.entry]);
        // Both loads that follow write to this log, so it must start empty for the count of two to
        // hold.
        platform::Log::Clear();
        ASSERT_EQ(LoadOutcome(files), "ok") << "PosIndex " << c.carried;
        // LoadOutcome keeps only the verdict, so the layouts are loaded a second time to show that
        // the position is carried as written and not moved onto the grid.
        const LevelSceneData levels = GameData::LoadLevelSceneData(GameData::LevelSceneDataPath, files.layouts.dump());
        EXPECT_EQ(levels.LevelSceneDataInfo[c.level][c.entry].PosIndex, c.carried);
        // For the second case this gives "Json/LevelSceneDataJson:
        // LevelSceneDataInfo[1][0].PosIndex: 21".
        const std::string entry = "Json/LevelSceneDataJson: LevelSceneDataInfo[" + std::to_string(c.level) + "][" +
                                  std::to_string(c.entry) + "].PosIndex: " + std::to_string(c.carried);
        const std::vector<std::string> warnings = OffGridWarnings();
        ASSERT_EQ(warnings.size(), 2u) << "one for each of the two loads above, PosIndex " << c.carried;
        EXPECT_NE(warnings[0].find(entry), std::string::npos) << warnings[0];
    }
}

TEST(GameData, TheShippedFirstLevelWithAPlacementOffTheGridStillLoads) {
    const platform::Log::Silence silence;
    Json layouts = Json::parse(ReadAsset("Json/LevelSceneDataJson.json"));
    // A reference into the parsed layouts, so the entry added through it is part of the text
    // dumped below.
    Json& firstLevel = layouts["LevelSceneDataInfo"][0];
    firstLevel.push_back(Json::parse(R"({"ObjEnum":"Dinosaur","PosIndex":21,"ObjIndex":1})"));
    platform::Log::Clear();
    EXPECT_EQ(LoadOutcome(ReadAsset("Json/PDItemDataJson.json"), layouts.dump(), ReadAsset("Data/SceneData.json")),
              "ok");
    const std::vector<std::string> warnings = OffGridWarnings();
    // Exactly one warning also means that the shipped placements themselves all lie on the grid.
    ASSERT_EQ(warnings.size(), 1u);
    // The entry was appended, so its index is the new size less one.
    EXPECT_NE(warnings[0].find("Json/LevelSceneDataJson: LevelSceneDataInfo[0][" +
                               std::to_string(firstLevel.size() - 1) + "].PosIndex: 21"),
              std::string::npos)
        << warnings[0];
}

TEST(GameData, AMalformedFileIsRefusedNamingIt) {
    const Files files;
    // The text breaks off after 24 characters, inside the open array, so the parser reports the
    // error at column 25, just past the end.
    const std::string outcome = LoadOutcome(files.catalogue.dump(), "{\"LevelSceneDataInfo\": [", files.economy.dump());
    // Searching backwards from position 0 can match only at the start, so this compares the
    // beginning of the message and leaves the parser's own details after it open.
    EXPECT_EQ(outcome.rfind("Json/LevelSceneDataJson: line 1, column 25: syntax error", 0), 0u) << outcome;
}
