/*
 * Checks the rules GamTools applies to the save and the game tables: the name index, levels,
 * coins, prices, refunds, battle speed, saved cells and the child search. The fixture binds a
 * store in a temporary directory and three small tables, builds the index, and unbinds them
 * afterwards, because GamTools keeps them in static state shared by the whole process. Many tests
 * write a raw key to the store and read it through GamTools, which separates the rules for reading
 * from those for writing. A handler in updataCoin counts the change notifications.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/GamTools.h"
#include "core/GameData.h"
#include "platform/base/Log.h"
#include "platform/base/SetUp.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace {

namespace fs = std::filesystem;
using platform::Log;
using Cell = std::pair<ItemEnum, std::optional<std::string>>;

// Soldiers A, B, C and dinosaurs X, Y, with Level fields the index must overwrite; three
// levels; prices 10, 20, 30.
constexpr const char* kCatalogue = R"({"Person": [
    {"Name": "A", "Level": 7}, {"Name": "B", "Level": 7}, {"Name": "C", "Level": 7}],
  "Dinosaur": [{"Name": "X", "Level": 5}, {"Name": "Y", "Level": 5}]})";
// PosIndex and ObjIndex count from 1, while cells and catalogue entries count from 0. The Null
// entry places no unit, and the third level is empty so that it can be told apart from a level
// that does not exist.
constexpr const char* kLayouts = R"({"LevelSceneDataInfo": [
    [{"ObjEnum": "Dinosaur", "PosIndex": 1, "ObjIndex": 1}],
    [{"ObjEnum": "Person", "PosIndex": 5, "ObjIndex": 2}, {"ObjEnum": "Dinosaur", "PosIndex": 6, "ObjIndex": 2},
     {"ObjEnum": "Null", "PosIndex": 7, "ObjIndex": 1}],
    []]})";
constexpr const char* kEconomy = R"({"LevelCoinDatainfo": [100, 200, 300], "ShopPDCoinDatainfo": [10, 20, 30]})";

class GamToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep runs side by side in separate directories; the
        // removal below clears what an earlier process with the same id may have left.
        dir_ = fs::temp_directory_path() / ("rex-gamtools-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir_);
        store_ = std::make_unique<platform::KeyValueStore>(dir_ / "save.db");
        GamTools::BindStore(store_.get());
        GamTools::BindData(&catalogue_, &layouts_, &economy_);
        // Needs the catalogue bound first, and writes into it: the Level values 7 and 5 from the
        // text are replaced by positions in the list.
        GamTools::BuildNameIndex();
        // Replaces the whole handler list. The handler captures this fixture, so TearDown has to
        // clear the list before the fixture is destroyed.
        GamTools::updataCoin = {[this] { ++notified_; }};
        Log::Clear();
    }
    void TearDown() override {
        GamTools::updataCoin.clear();
        GamTools::BindData(nullptr, nullptr, nullptr);
        // Unbound before the store is destroyed, so that GamTools is not left with a pointer to a
        // dead object; the directory goes last, once the store is gone.
        GamTools::BindStore(nullptr);
        store_.reset();
        fs::remove_all(dir_);
    }

    platform::KeyValueStore& Store() { return *store_; }

    // Loaded anew for each test, since the framework builds a new fixture every time. A test may
    // therefore change the catalogue without affecting the next one.
    PDItemData catalogue_ = GameData::LoadPDItemData("test catalogue", kCatalogue);
    LevelSceneData layouts_ = GameData::LoadLevelSceneData("test layouts", kLayouts);
    SceneData economy_ = GameData::LoadSceneData("test economy", kEconomy);
    int notified_ = 0;

private:
    fs::path dir_;
    std::unique_ptr<platform::KeyValueStore> store_;
    Log::Silence silence_;
};

}  // namespace

TEST_F(GamToolsTest, TheNameIndexPointsIntoTheCatalogueAndNumbersLevels) {
    ASSERT_EQ(GamTools::keyValueData.size(), 5u);
    // Compares addresses: the index points at the entries of the bound catalogue and holds no
    // copies, so the catalogue must outlive it.
    EXPECT_EQ(GamTools::keyValueData.at("B"), &catalogue_.Person[1]);
    EXPECT_EQ(GamTools::keyValueData.at("Y"), &catalogue_.Dinosaur[1]);
    EXPECT_EQ(catalogue_.Person[0].Level, 0);
    EXPECT_EQ(catalogue_.Person[2].Level, 2);
    // Numbering restarts at 0 for the dinosaurs instead of running on from the soldiers.
    EXPECT_EQ(catalogue_.Dinosaur[0].Level, 0);
    EXPECT_EQ(catalogue_.Dinosaur[1].Level, 1);
}

TEST_F(GamToolsTest, BuildingTheIndexFailsOnARepeatedName) {
    // A is a soldier's name, so names must be unique across both lists, not just within one.
    catalogue_.Dinosaur[1].Name = "A";
    EXPECT_THROW(GamTools::BuildNameIndex(), platform::DataError);
}

TEST_F(GamToolsTest, KindAndNextLevelOfAName) {
    // The last unit of a list has no next level: C does not run on into the dinosaurs. Names are
    // matched by case, so "a" is unknown although "A" exists.
    const struct {
        const char* name;
        ItemEnum kind;
        std::optional<std::string> next;
    } cases[] = {
        {"A", ItemEnum::Person, "B"},
        {"B", ItemEnum::Person, "C"},
        {"C", ItemEnum::Person, std::nullopt},
        {"X", ItemEnum::Dinosaur, "Y"},
        {"Y", ItemEnum::Dinosaur, std::nullopt},
        {"a", ItemEnum::Null, std::nullopt},
        {"Zed", ItemEnum::Null, std::nullopt},
    };
    for (const auto& c : cases) {
        Log::Clear();
        EXPECT_EQ(GamTools::GetObjEnum(c.name), c.kind) << c.name;
        EXPECT_EQ(GamTools::GetUpGradeObjName(c.name), c.next) << c.name;
        // The message belongs to unknown names only; C and Y have no next level either, but get
        // nullopt without it.
        EXPECT_EQ(Log::Contains("!!!!没有这个名字的OBJ！！！！"), c.kind == ItemEnum::Null) << c.name;
    }
}

TEST_F(GamToolsTest, TheComputerLayoutOfALevel) {
    using Layout = std::map<int, std::string>;
    EXPECT_EQ(GamTools::GetAISceneItemData(0), (Layout{{0, "X"}}));
    // The soldier entry with PosIndex 5 and ObjIndex 2 becomes cell 4 with B, the second soldier.
    // The dinosaur at 6 becomes cell 5 with Y, and the Null entry is left out.
    EXPECT_EQ(GamTools::GetAISceneItemData(1), (Layout{{4, "B"}, {5, "Y"}}));
    EXPECT_EQ(GamTools::GetAISceneItemData(2), Layout{});
    // An empty level and a level past the list both give an empty map, and only the second one
    // warns. The log is therefore checked before index 3 is asked for.
    EXPECT_FALSE(Log::Contains("GamTools"));
    EXPECT_EQ(GamTools::GetAISceneItemData(3), Layout{});
    EXPECT_TRUE(Log::Contains("no computer layout for level index 3"));
}

TEST_F(GamToolsTest, TheLevelReadsWithinOneAndTheNumberOfLevels) {
    EXPECT_EQ(GamTools::Level(), 1);
    const std::pair<int, int> cases[] = {{0, 1}, {-5, 1}, {2, 2}, {3, 3}, {4, 3}, {INT_MAX, 3}};
    for (const auto& [stored, read] : cases) {
        // The value is saved as given and limited only on reading: with three levels, a saved 4
        // reads as 3 while the store keeps the 4.
        GamTools::SetLevel(stored);
        EXPECT_EQ(Store().GetInt(GamTools::NowLevelKey, 0), stored);
        EXPECT_EQ(GamTools::Level(), read) << stored;
    }
}

TEST_F(GamToolsTest, CoinsChangeOnlyWithinZeroAndTheIntegerRange) {
    // The argument is a change, not a new total, and one that leaves the range is refused whole:
    // 40 - 50 keeps 40 rather than stopping at 0. INT_MAX + INT_MIN is -1, so it is refused as
    // negative, and INT_MAX - 5 + 6 is refused as one past the limit.
    const struct {
        int stored;
        int v;
        bool accepted;
        int after;
    } cases[] = {
        {40, -50, false, 40},
        {40, -40, true, 0},
        {5, 10, true, 15},
        {0, INT_MIN, false, 0},
        {INT_MAX, INT_MIN, false, INT_MAX},
        {INT_MAX - 5, 6, false, INT_MAX - 5},
        {INT_MAX - 5, 5, true, INT_MAX},
    };
    for (const auto& c : cases) {
        // Written straight to the store, which runs no handlers, so the counter sees only the
        // SetCoin call below.
        Store().SetInt(GamTools::CoinKey, c.stored);
        notified_ = 0;
        EXPECT_EQ(GamTools::SetCoin(c.v), c.accepted) << c.stored << " + " << c.v;
        EXPECT_EQ(GamTools::Coin(), c.after) << c.stored << " + " << c.v;
        EXPECT_EQ(notified_, c.accepted ? 1 : 0) << c.stored << " + " << c.v;
    }
}

TEST_F(GamToolsTest, DisplayedCoinsStopAtTheCap) {
    // Sets the total instead of adding to it. The cap applies to the displayed number alone, so
    // the full 100000 stays saved and can be spent.
    GamTools::SetCoinValue(100000);
    EXPECT_EQ(notified_, 1);
    EXPECT_EQ(GamTools::Coin(), 100000);
    EXPECT_EQ(GamTools::GetTextCoin(), 99999);
    GamTools::SetCoinValue(99998);
    EXPECT_EQ(GamTools::GetTextCoin(), 99998);
}

TEST_F(GamToolsTest, PricesFollowTheirOwnIndexAndRepeatTheLast) {
    // An index outside the list takes the nearest end: -3 gives the first price, 7 the last.
    const std::pair<int, int> cases[] = {{0, 10}, {1, 20}, {2, 30}, {7, 30}, {-3, 10}};
    for (const auto& [index, price] : cases) {
        Store().SetInt(GamTools::ShopDinosaurIndexKey, index);
        EXPECT_EQ(GamTools::ShopDinosaurCoin(), price) << index;
    }
    // The loop above left -3 under this key.
    Store().SetInt(GamTools::ShopDinosaurIndexKey, 0);
    for (int i = 0; i < 3; ++i) GamTools::AddShopPersonCoin(1);
    // The index keeps counting past the last entry, to 3 in a list of three, and only the price
    // lookup stops at the end.
    EXPECT_EQ(Store().GetInt(GamTools::ShopPersonIndexKey, -1), 3);
    EXPECT_EQ(Store().GetInt(GamTools::ShopDinosaurIndexKey, -1), 0);
    EXPECT_EQ(GamTools::ShopPersonCoin(), 30);
    EXPECT_EQ(GamTools::ShopDinosaurCoin(), 10);
    GamTools::AddShopDinosaurCoin(2);
    EXPECT_EQ(GamTools::ShopDinosaurCoin(), 30);
    // Three soldier steps and one dinosaur step; the direct writes to the store do not count.
    EXPECT_EQ(notified_, 4);
}

// Wrapping past the limit would start the price list over from its cheapest entry.
TEST_F(GamToolsTest, APriceIndexAtTheIntegerLimitStaysThereAndKeepsTheLastPrice) {
    // Each row ties a key to the functions of the same kind, so a function using the other kind's
    // key fails here.
    const struct {
        std::string_view key;
        void (*add)(int);
        int (*price)();
    } kinds[] = {{GamTools::ShopPersonIndexKey, &GamTools::AddShopPersonCoin, &GamTools::ShopPersonCoin},
                 {GamTools::ShopDinosaurIndexKey, &GamTools::AddShopDinosaurCoin, &GamTools::ShopDinosaurCoin}};
    for (const auto& kind : kinds) {
        // The first value reaches the limit exactly, and the second would pass it, where adding to
        // a signed int is undefined; both must end at INT_MAX.
        for (const int stored : {INT_MAX - 1, INT_MAX}) {
            Store().SetInt(kind.key, stored);
            kind.add(1);
            EXPECT_EQ(Store().GetInt(kind.key, 0), INT_MAX) << kind.key << " from " << stored;
            EXPECT_EQ(kind.price(), 30) << kind.key << " from " << stored;
        }
    }
}

// A sale pays half of what the unit's first-level units cost at its own kind's price today.
TEST_F(GamToolsTest, AUnitSellsForHalfOfItsFirstLevelUnitsAtTodaysPriceOfItsKind) {
    // Each level doubles the number of first-level units. A soldier at level index 2 stands for 4
    // of them: at price 10 that is 40, and half is 20; at price 30 it is 120, and half is 60. At
    // level index 40 the product no longer fits in 32 bits, so the result stops at the limit.
    const struct {
        const char* what;
        int personIndex;
        int dinosaurIndex;
        ItemEnum kind;
        int level;
        int32_t coins;
    } cases[] = {
        {"a first-level soldier at the first price", 0, 0, ItemEnum::Person, 0, 5},
        {"a second-level soldier is two first-level ones", 0, 0, ItemEnum::Person, 1, 10},
        {"a third-level soldier is four", 0, 0, ItemEnum::Person, 2, 20},
        {"prices have risen since the units were bought", 2, 0, ItemEnum::Person, 2, 60},
        {"a dinosaur goes by the dinosaur price", 2, 1, ItemEnum::Dinosaur, 1, 20},
        {"a price index past the list keeps the last price", 9, 9, ItemEnum::Dinosaur, 0, 15},
        {"a level far past any catalogue stops at the coin limit", 0, 0, ItemEnum::Person, 40, INT32_MAX},
        {"a negative level counts as the first", 0, 0, ItemEnum::Person, -1, 5},
        {"no kind sells for nothing", 2, 2, ItemEnum::Null, 3, 0},
    };
    for (const auto& c : cases) {
        // Both indexes are set for every case, so a price of the wrong kind shows: the
        // second-level dinosaur would bring 30 instead of 20.
        Store().SetInt(GamTools::ShopPersonIndexKey, c.personIndex);
        Store().SetInt(GamTools::ShopDinosaurIndexKey, c.dinosaurIndex);
        EXPECT_EQ(GamTools::SellCoin(c.kind, c.level), c.coins) << c.what;
    }
    EXPECT_EQ(notified_, 0) << "telling the refund changes nothing";
}

// Only 1 and 2 are paces: whatever else the key holds, damaged or missing, plays at 1.
TEST_F(GamToolsTest, TheBattleSpeedReadsOneUnlessTwoIsSaved) {
    EXPECT_EQ(GamTools::BattleSpeed(), 1) << "a new save";
    // Values are not moved to the nearest pace: 3 reads as 1, not as 2.
    const std::pair<int, int> numbers[] = {{2, 2}, {1, 1}, {0, 1}, {3, 1}, {-2, 1}, {INT_MAX, 1}};
    for (const auto& [stored, speed] : numbers) {
        Store().SetInt(GamTools::BattleSpeedKey, stored);
        EXPECT_EQ(GamTools::BattleSpeed(), speed) << stored;
    }
    // A text under the key is not converted to a number, even when it spells a valid pace.
    Store().SetString(GamTools::BattleSpeedKey, "2");
    EXPECT_EQ(GamTools::BattleSpeed(), 1) << "a text";
    GamTools::SetBattleSpeed(2);
    EXPECT_EQ(Store().GetInt(GamTools::BattleSpeedKey, 0), 2);
    // Here the value is corrected before it is saved, unlike SetLevel, which saves what it is
    // given.
    GamTools::SetBattleSpeed(5);
    EXPECT_EQ(Store().GetInt(GamTools::BattleSpeedKey, 0), 1) << "only a pace is saved";
}

TEST_F(GamToolsTest, HandlersRunInOrderAndOneAddedMeanwhileWaitsForTheNextChange) {
    std::string calls;
    // The first handler adds another to the list while the list is being run, so the notification
    // must cope with the list growing and stop at the handlers it started with.
    GamTools::updataCoin = {[&] {
                                calls += "a";
                                GamTools::updataCoin.push_back([&] { calls += "c"; });
                            },
                            [&] { calls += "b"; }};
    GamTools::SetCoinValue(1);
    EXPECT_EQ(calls, "ab");
    // Left in place, this handler would add a further one on the next change. Without it the
    // second change runs b and c, which turns "ab" into "abbc".
    GamTools::updataCoin.erase(GamTools::updataCoin.begin());
    GamTools::SetCoinValue(2);
    EXPECT_EQ(calls, "abbc");
}

TEST_F(GamToolsTest, SavedCellsReadBackAsWritten) {
    const struct {
        int index;
        ItemEnum kind;
        std::optional<std::string> name;
        Cell read;
    } cases[] = {
        {4, ItemEnum::Null, std::nullopt, {ItemEnum::Null, std::nullopt}},
        {12, ItemEnum::Dinosaur, "X", {ItemEnum::Dinosaur, "X"}},
        {0, ItemEnum::Person, "C", {ItemEnum::Person, "C"}},
        {14, ItemEnum::Null, "", {ItemEnum::Null, std::nullopt}},
    };
    // Nothing has been written for this cell yet; missing keys read as an empty cell.
    EXPECT_EQ(GamTools::GetPlayerItemData(7), Cell(ItemEnum::Null, std::nullopt));
    for (const auto& c : cases) {
        GamTools::SetPlayerItemData(c.index, c.kind, c.name);
        EXPECT_EQ(GamTools::GetPlayerItemData(c.index), c.read) << c.index;
    }
    // The raw keys and texts are the save format: a prefix followed by the cell index, and the
    // kind spelled as a word. Changing either would make existing saves unreadable.
    EXPECT_EQ(Store().GetString("PlayerItemDataEnum12", std::nullopt), "Dinosaur");
    EXPECT_EQ(Store().GetString("PlayerItemDataName12", std::nullopt), "X");
    EXPECT_EQ(Store().GetString("PlayerItemDataEnum14", std::nullopt), "Null");
    // The name key of a Null cell exists but holds a null, which is why GetString returns nullopt
    // below instead of the default passed to it.
    EXPECT_TRUE(Store().HasKey("PlayerItemDataName14"));
    EXPECT_EQ(Store().GetString("PlayerItemDataName14", "default"), std::nullopt);
    EXPECT_FALSE(Log::Contains("GamTools"));
}

TEST_F(GamToolsTest, ASavedCellTheCatalogueCannotFillReadsEmptyWithAWarning) {
    // The kind is matched by case, and the name must belong to the list of that kind: X is in the
    // catalogue, but as a dinosaur, so it cannot fill a Person cell. A kind without a name is
    // refused too.
    const struct {
        const char* kind;
        std::optional<std::string> name;
    } cases[] = {
        {"Robot", "A"}, {"person", "A"}, {"Person", "Gone"}, {"Person", "X"}, {"Dinosaur", std::nullopt},
    };
    for (const auto& c : cases) {
        Log::Clear();
        Store().SetString("PlayerItemDataEnum3", c.kind);
        Store().SetString("PlayerItemDataName3", c.name);
        EXPECT_EQ(GamTools::GetPlayerItemData(3), Cell(ItemEnum::Null, std::nullopt)) << c.kind;
        EXPECT_TRUE(Log::Contains("saved cell 3")) << c.kind;
    }
    Log::Clear();
    // A saved kind of Null settles the matter: the leftover name is ignored, and no warning is
    // written.
    Store().SetString("PlayerItemDataEnum3", "Null");
    Store().SetString("PlayerItemDataName3", "A");
    EXPECT_EQ(GamTools::GetPlayerItemData(3), Cell(ItemEnum::Null, std::nullopt));
    EXPECT_FALSE(Log::Contains("saved cell 3"));
}

TEST_F(GamToolsTest, FindChildSearchesDepthFirstBelowTheBase) {
    platform::SceneObject base("Target");
    platform::SceneObject& body = base.CreateChild("Body");
    platform::SceneObject& deep = body.CreateChild("Target");
    deep.SetTag("Arrow");
    platform::SceneObject& later = base.CreateChild("Target");
    later.SetTag("Arrow");

    // The base has the same name but is not a candidate. The deeper Target wins over the direct
    // child because the whole branch below Body is searched before the next sibling.
    EXPECT_EQ(GamTools::FindChild(base, "Target"), &deep);
    EXPECT_EQ(GamTools::FindChild(base, "Body"), &body);
    EXPECT_EQ(GamTools::FindChildTag(base, "Arrow"), &deep);
    EXPECT_EQ(GamTools::FindChild(body, "Body"), nullptr);
    EXPECT_TRUE(Log::Contains("no child named 'Body' below 'Body'"));
    // An object whose tag was never set matches "Untagged", and Body is the first such object
    // below the base.
    EXPECT_EQ(GamTools::FindChildTag(base, "Untagged"), &body);
    EXPECT_EQ(GamTools::FindChildTag(deep, "Arrow"), nullptr);
}

// The game's tables are reached before a session bound them only through a start-up fault: it
// says which table and what binds it, as the engine's parts do.
TEST(GamToolsUnbound, EachTableUsedBeforeItIsBoundSaysWhichAndThrows) {
    struct Case {
        const char* what;
        std::function<void()> use;
    };
    const Case cases[] = {
        {"GamTools::Store", [] { GamTools::Coin(); }},
        {"GamTools::BuildNameIndex", [] { GamTools::BuildNameIndex(); }},
        {"GamTools::GetAISceneItemData", [] { GamTools::GetAISceneItemData(1); }},
    };
    // The binding belongs to the whole process, so it is put back at the end for whatever runs
    // next.
    const GamTools::Binding before = GamTools::CurrentBinding();
    GamTools::Restore({});
    {
        const Log::Silence silence;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            Log::Clear();
            // An ASSERT would return from the test on failure and skip the Restore at the end.
            EXPECT_THROW(c.use(), platform::NotSetUp);
            EXPECT_TRUE(Log::Contains(std::string(c.what) + ": used before it was set up"));
        }
    }
    GamTools::Restore(before);
}
