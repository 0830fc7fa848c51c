#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "app/FrameDrawer.h"
#include "app/GameProbe.h"
#include "core/GamTools.h"
#include "platform/base/Log.h"
#include "platform/render/Color.h"
#include "platform/save/FailingDiskVfs.h"
#include "platform/scene/Engine.h"
#include "platform/ui/RectTransform.h"
#include "ui/GlobalCanvas.h"
#include "ui/ScreenSessionFixture.h"
#include "ui/SellUI.h"

namespace {

// What the save holds of one cell and the coins, as another program reading it finds them:
// only what was committed.
struct Saved {
    std::string cell;
    int coins = 0;
    bool operator==(const Saved&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Saved& saved) {
    return out << "cell " << saved.cell << ", coins " << saved.coins;
}

Saved ReadCommitted(const std::filesystem::path& save, int cell) {
    sqlite3* db = nullptr;
    Saved saved{"(unreadable)", -1};
    if (sqlite3_open_v2(save.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* row = nullptr;
        sqlite3_prepare_v2(db, "SELECT key, int_value, text_value FROM kv WHERE key IN (?, ?)", -1, &row, nullptr);
        const std::string kindKey = GamTools::PlayerItemDataEnumKey(cell);
        sqlite3_bind_text(row, 1, kindKey.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(row, 2, GamTools::CoinKey.data(), static_cast<int>(GamTools::CoinKey.size()),
                          SQLITE_TRANSIENT);
        while (sqlite3_step(row) == SQLITE_ROW) {
            const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
            if (key == kindKey) saved.cell = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
            if (key == GamTools::CoinKey) saved.coins = sqlite3_column_int(row, 1);
        }
        sqlite3_finalize(row);
    }
    sqlite3_close(db);
    return saved;
}

// A coin-change handler for the length of a test: the list outlives the game.
class CoinWatch {
public:
    explicit CoinWatch(std::function<void()> watch) : at_(GamTools::updataCoin.size()) {
        GamTools::updataCoin.push_back(std::move(watch));
    }
    ~CoinWatch() { GamTools::updataCoin.erase(GamTools::updataCoin.begin() + static_cast<std::ptrdiff_t>(at_)); }
    CoinWatch(const CoinWatch&) = delete;
    CoinWatch& operator=(const CoinWatch&) = delete;

private:
    size_t at_;
};

// The colour of the plate's inner rim on its right side, as drawn: pink at rest, yellow lit.
platform::Color RimColour(FrameDrawer& drawer) {
    drawer.Draw();
    const platform::FRect plate =
        GlobalCanvas::Instance().FindUI<SellUI>("SellUI", UILayer::MiddleTop)->zone->CanvasRect();
    // The rim's stroke is centred 18 of the picture's 420 units in from its right edge.
    const int x = static_cast<int>(plate.x + plate.w * (1.0f - 18.0f / 420.0f));
    const int y = static_cast<int>(plate.y + plate.h / 2);
    SDL_Rect one{x, y, 1, 1};
    uint32_t pixel = 0;
    SDL_RenderReadPixels(drawer.Output().Sdl(), &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    return {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8), static_cast<uint8_t>(pixel), 255};
}

bool Yellow(platform::Color c) { return c.r > 220 && c.g > 200 && c.b < 110; }
bool Pink(platform::Color c) { return c.r > 220 && c.g < 180 && c.b > 120; }

class SellUITest : public ScreenSessionFixture {
protected:
    void TearDown() override {
        FailingDiskVfs::Free();
        ScreenSessionFixture::TearDown();
    }

    // Presses the unit on player cell `cell`, slides it over the sell zone and lets go there.
    static void SellByDrag(int cell) {
        const std::optional<glm::vec2> unit = GameProbe::UnitPoint(cell);
        ASSERT_TRUE(unit.has_value()) << "no unit on cell " << cell;
        platform::PointerInput& pointer = platform::Engine::Current().Pointer();
        pointer.Press(*unit);
        Advance(1);
        std::string why;
        const std::optional<glm::vec2> zone = GameProbe::WidgetCentre("SellUI/Zone", why);
        ASSERT_TRUE(zone.has_value()) << why;
        pointer.Move(*zone);
        Advance(1);
        pointer.Release(*zone);
        Advance(1);
    }

    const platform::Log::Silence silence_;
};

}  // namespace

// Held anywhere, the zone shows at rest; with the pointer over it, it lights up and names the
// refund; off it again, it rests.
TEST_F(SellUITest, TheZoneLightsUpAndNamesTheRefundOnlyWhileThePointerIsOverIt) {
    Boot();
    FrameDrawer drawer(platform::Renderer::CreateHeadless(720, 1280));
    platform::PointerInput& pointer = platform::Engine::Current().Pointer();
    const glm::vec2 unit = *GameProbe::UnitPoint(GamTools::FirstDinosaurCell);
    pointer.Press(unit);
    Advance(1);
    ASSERT_TRUE(GlobalCanvas::Instance().IsOpen("SellUI"));
    std::string why;
    const glm::vec2 zone = *GameProbe::WidgetCentre("SellUI/Zone", why);
    const struct {
        const char* where;
        glm::vec2 point;
        bool lit;
        const char* words;
    } steps[] = {{"pressed", unit, false, "DROP HERE TO SELL"},
                 {"over the zone", zone, true, "SELL $ 50"},
                 {"back over the board", unit, false, "DROP HERE TO SELL"}};
    for (const auto& step : steps) {
        pointer.Move(step.point);
        Advance(1);
        const platform::Color rim = RimColour(drawer);
        EXPECT_TRUE(step.lit ? Yellow(rim) : Pink(rim))
            << step.where << ": rim " << int{rim.r} << "," << int{rim.g} << "," << int{rim.b};
        EXPECT_EQ(GameProbe::LabelText("SellUI/Zone/Label", why), step.words) << step.where << why;
    }
    pointer.Release(unit);
    Advance(1);
    EXPECT_FALSE(GlobalCanvas::Instance().IsOpen("SellUI"));
    EXPECT_EQ(GameProbe::PlayerCell(GamTools::FirstDinosaurCell), "Dinosaur:Hatchling");
}

// The coins' handlers run inside the sale, after the cell was emptied and the coins written:
// another reader must still find the unit and the old coins then, and both changes after it.
TEST_F(SellUITest, ASaleEmptiesTheCellAndPaysInOneCommit) {
    Boot();
    GamTools::SetCoinValue(300);
    const Saved before{"Dinosaur", 300};
    ASSERT_EQ(ReadCommitted(SaveFile(), GamTools::FirstDinosaurCell), before);
    std::optional<Saved> duringSale;
    {
        const CoinWatch watch([&] { duringSale = ReadCommitted(SaveFile(), GamTools::FirstDinosaurCell); });
        SellByDrag(GamTools::FirstDinosaurCell);
    }
    ASSERT_TRUE(duringSale.has_value()) << "the sale paid nothing";
    EXPECT_EQ(*duringSale, before) << "half of the sale was committed before the rest";
    EXPECT_EQ(ReadCommitted(SaveFile(), GamTools::FirstDinosaurCell), (Saved{"Null", 350}));
    EXPECT_EQ(GameProbe::PlayerCell(GamTools::FirstDinosaurCell), "Null");
}

// A sale whose save fails is taken back whole, on the board and the counter as in the save.
TEST_F(SellUITest, ASaleThatCannotBeSavedLeavesTheUnitOnItsCellAndTheCoinsAsTheyWere) {
    Boot();
    GamTools::SetCoinValue(300);
    FailingDiskVfs::Fill();
    SellByDrag(GamTools::FirstDinosaurCell);
    EXPECT_EQ(GamTools::Coin(), 300);
    EXPECT_EQ(GameProbe::PlayerCell(GamTools::FirstDinosaurCell), "Dinosaur:Hatchling");
    std::string why;
    EXPECT_EQ(GameProbe::LabelText("GamUI/Coin/Label", why), "300") << why;
    EXPECT_TRUE(GameProbe::UnitMovable(GamTools::FirstDinosaurCell)) << "the unit is back and can be held again";

    FailingDiskVfs::Free();
    if (GlobalCanvas::Instance().IsOpen("SaveNoticeUI")) Click("SaveNoticeUI/BG/CloseBut");
    SellByDrag(GamTools::FirstDinosaurCell);
    EXPECT_EQ(GamTools::Coin(), 350);
    EXPECT_EQ(ReadCommitted(SaveFile(), GamTools::FirstDinosaurCell), (Saved{"Null", 350}));
}
