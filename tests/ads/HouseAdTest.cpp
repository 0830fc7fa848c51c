/*
 * Runs the house ad through loading, showing, countdown and presses, and draws it on a headless
 * canvas to check the result by its pixels. A showing ad is reached by loading, updating, running
 * the main-thread queue and only then showing. Places to look at come from the ad's own content,
 * and the pixel at (4, 600), left of the card, serves as the plain background to compare with.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "ads/HouseAd.h"
#include "core/StringTable.h"
#include "core/VellGameManager.h"
#include "platform/base/Log.h"
#include "platform/data/Resources.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteCache.h"
#include "platform/render/TextRenderer.h"
#include "platform/scene/MainThreadQueue.h"
#include "platform/services/HouseAdService.h"

namespace {

using platform::Color;

// Reads one pixel back from the renderer as 0xAARRGGBB. Red is taken from bits 16 to 23, so
// 0xFF102030 becomes {16, 32, 48}. Alpha is always returned as 255, which lets the result compare
// equal to opaque colours. The 4 is the length in bytes of a one-pixel row.
Color PixelAt(platform::Renderer& renderer, int x, int y) {
    uint32_t pixel = 0;
    const SDL_Rect one{x, y, 1, 1};
    SDL_RenderReadPixels(renderer.Sdl(), &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    return {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8), static_cast<uint8_t>(pixel), 255};
}

// The root is set here as well because ad_ calls this while the fixture is being constructed,
// before SetUp runs.
StringTable Words(bool chinese) {
    platform::Resources::SetRoot(REX_ASSETS);
    return StringTable::ForLanguage(chinese ? "ChineseSimplified" : "English", chinese);
}

glm::vec2 Centre(const platform::FRect& r) { return {r.x + r.w / 2.0f, r.y + r.h / 2.0f}; }

// The house ad as the game hands it over, drawn headless.
class HouseAdTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(renderer_, nullptr);
        platform::MainThreadQueue::RunPending();  // nothing left over from other tests
        platform::Log::Clear();
    }
    void TearDown() override { VellGameManager::ResetInstance(); }

    // Starts a new frame in the given colour, so nothing of an earlier Draw remains and any other
    // colour comes from the ads.
    void Draw(const platform::HouseAdService& ads, Color under = Color::White()) {
        renderer_->BeginFrame(under);
        ads.Draw(*renderer_, sprites_, texts_);
    }
    // An ad of the format, loaded and shown, `seconds` into its countdown.
    static void ShowFor(platform::HouseAdService& ads, bool rewarded, float seconds) {
        rewarded ? ads.LoadRewardedAd("a") : ads.LoadInterstitial("a");
        // For a service built with 0.0f, as in these tests, an update of no time completes the
        // load. The queue has to run before the show.
        ads.Update(0.0f);
        platform::MainThreadQueue::RunPending();
        rewarded ? ads.ShowRewardedAd("a") : ads.ShowInterstitial("a");
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(ads.IsShowing());
        ads.Update(seconds);
    }

    // Declared first because the two caches below are built from its SDL renderer. Members are
    // destroyed in reverse order, so it also outlives them.
    std::unique_ptr<platform::Renderer> renderer_ =
        platform::Renderer::CreateHeadless(platform::Renderer::kCanvasWidth, platform::Renderer::kCanvasHeight);
    platform::SpriteCache sprites_{renderer_->Sdl(), REX_ASSETS};
    platform::TextRenderer texts_{renderer_->Sdl()};
    const platform::HouseAdContent ad_ = HouseAd(Words(false));
};

TEST_F(HouseAdTest, TheBannerStripAndTheShowingAdAreDrawnOverEverythingWithOurArt) {
    platform::Renderer* renderer = renderer_.get();
    platform::HouseAdService ads(0.0f, ad_);
    const Color white = Color::White();

    ads.CreateBanner("b");
    // Black makes the strip stand out from the white frame it is drawn on.
    ads.SetBannerBackgroundColor("b", 0, 0, 0, 1);
    ads.ShowBanner("b");
    Draw(ads, white);
    EXPECT_EQ(PixelAt(*renderer, 4, 1276), Color::Black()) << "the strip at the bottom";
    EXPECT_EQ(PixelAt(*renderer, 4, 600), white) << "nothing else is covered";

    ads.LoadInterstitial("i");
    ads.Update(0.0f);
    platform::MainThreadQueue::RunPending();
    ads.ShowInterstitial("i");
    ASSERT_TRUE(ads.IsShowing());
    Draw(ads, white);
    EXPECT_NE(PixelAt(*renderer, 4, 600), white) << "the ad covers the screen";
    // One point lies on the card and the other on the cover alone, so equal colours would mean
    // that the card is missing.
    EXPECT_NE(PixelAt(*renderer, 360, 900), PixelAt(*renderer, 4, 600)) << "the card is drawn on the cover";
    EXPECT_FALSE(platform::Log::Contains("Ads/")) << "our ad art must be found";
}

TEST_F(HouseAdTest, EveryPictureAnAdDrawsCanBeMadeAheadOfTheFirstAd) {
    platform::HouseAdService ads(0.0f, ad_);
    ads.Prefetch(sprites_);
    // A result of 0 means no picture is left waiting, so the count taken next is final.
    EXPECT_EQ(sprites_.RasteriseAhead(10.0), 0u);
    const size_t made = sprites_.RasterisedCount();
    EXPECT_EQ(made, 4u) << "the banner's picture, the card, the countdown's pill and the close button";
    ads.CreateBanner("b");
    ads.ShowBanner("b");
    // A rewarded ad is used because its close button is there from the start: one frame at 0
    // seconds, with the banner up, needs all four pictures.
    ShowFor(ads, true, 0.0f);
    Draw(ads);
    EXPECT_EQ(sprites_.RasterisedCount(), made) << "the first ad rasterised a picture on its first frame";
}

// The close button is drawn only where it works: on an interstitial once "Ends in" has counted
// to 0, on a rewarded ad throughout, together with the warning that closing loses the reward.
TEST_F(HouseAdTest, TheCloseButtonAndTheForfeitWarningShowWhileTheyMeanWhatTheySay) {
    const glm::vec2 close = Centre(ad_.closeButton.where);
    const glm::vec2 warning = Centre(ad_.forfeitWarning.box);
    // Each format is taken once during its countdown and once at its end. At the end of a rewarded
    // ad the button stays but the warning goes, since the reward can no longer be lost.
    const struct {
        bool rewarded;
        float seconds;
        bool closeShown;
        bool warned;
    } cases[] = {
        {false, 1.0f, false, false},
        {false, platform::HouseAdService::kInterstitialSeconds, true, false},
        {true, 1.0f, true, true},
        {true, platform::HouseAdService::kRewardedSeconds, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rewarded ? "rewarded" : "interstitial") + " at " + std::to_string(c.seconds) + " s");
        platform::HouseAdService ads(0.0f, ad_);
        // Keeps the ad up after its countdown reaches 0; without this the two end cases would have
        // nothing to draw.
        ads.SetEndsByItself(false);
        ShowFor(ads, c.rewarded, c.seconds);
        Draw(ads);
        // Taken from the same frame, so the checks hold whatever colour the cover has.
        const Color cover = PixelAt(*renderer_, 4, 600);
        EXPECT_EQ(PixelAt(*renderer_, static_cast<int>(close.x), static_cast<int>(close.y)) != cover, c.closeShown);
        // The warning's words are drawn across the middle of its line.
        bool inked = false;
        // The whole width is searched because a single point could fall in a gap between letters.
        // One differing pixel is enough.
        for (int x = static_cast<int>(ad_.forfeitWarning.box.x);
             x < ad_.forfeitWarning.box.x + ad_.forfeitWarning.box.w; ++x) {
            inked = inked || PixelAt(*renderer_, x, static_cast<int>(warning.y)) != cover;
        }
        EXPECT_EQ(inked, c.warned);
    }
}

// "Reward earned" and the countdowns keep clear of their pill's rounded ends, in every language.
TEST_F(HouseAdTest, TheCountdownWordsSitInsideTheirPillWithRoomToSpare) {
    // Room wanted on each side, so a pill 300 wide may hold words up to 252.
    constexpr float kPadding = 24.0f;
    for (const bool chinese : {false, true}) {
        const platform::HouseAdContent ad = HouseAd(Words(chinese));
        EXPECT_EQ(ad.rewardEarned, chinese ? "已获得奖励" : "Reward earned") << "the player's words";
        for (const std::string& words : {ad.rewardEarned, ad.rewardedCountdown(5), ad.interstitialCountdown(3)}) {
            const int width = texts_.Line(words, static_cast<int>(ad.countdownFontSize), true).width;
            // Words that measure 0 would pass the width check below without proving anything.
            ASSERT_GT(width, 0) << words;
            EXPECT_LE(static_cast<float>(width) + 2.0f * kPadding, ad.countdownPill.where.w) << words;
            EXPECT_LE(static_cast<float>(texts_.LineHeight(static_cast<int>(ad.countdownFontSize), true)),
                      ad.countdownPill.where.h)
                << words;
        }
        EXPECT_FLOAT_EQ(Centre(ad.countdownBox).x, Centre(ad.countdownPill.where).x) << "the words centred on the pill";
    }
}

// Both play buttons, the banner's and the card's, open the game's store page; as the desktop
// build does, it only says which address it would open.
TEST_F(HouseAdTest, BothPlayButtonsOpenTheStorePage) {
    const std::string address = "would open https://play.google.com/store/apps/details?id=com.vell.rexrifles";
    platform::HouseAdService ads(0.0f, ad_);
    ads.CreateBanner("b");
    ads.ShowBanner("b");
    const glm::vec2 bannerPlay = Centre(ad_.bannerPlayButton);
    // This point lies outside the banner, so the service must leave it to the game.
    EXPECT_FALSE(ads.TakesPress({360.0f, 600.0f})) << "the game's presses stay the game's";
    ASSERT_TRUE(ads.TakesPress(bannerPlay));
    ads.Press(bannerPlay);
    EXPECT_TRUE(platform::Log::Contains(address)) << "the banner's PLAY";

    // Without this the line logged for the banner's button would satisfy the check for the card's
    // button.
    platform::Log::Clear();
    ads.SetEndsByItself(false);
    // One second in, the interstitial is still counting down, so its play button must work before
    // the ad can be closed.
    ShowFor(ads, false, 1.0f);
    ads.Press(Centre(ad_.cardPlayButton));
    EXPECT_TRUE(platform::Log::Contains(address)) << "the card's PLAY NOW";
    EXPECT_TRUE(ads.IsShowing()) << "the ad stays up";
}

}  // namespace
