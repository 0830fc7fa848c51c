#include "ads/HouseAd.h"

#include <string>
#include <string_view>

#include "core/StringTable.h"
#include "core/VellGameManager.h"

namespace {

// The store's id of the game the ad advertises: this one.
constexpr std::string_view kStoreId = "com.vell.rexrifles";

// Checked once here, so that a table entry that cannot take the seconds fails at the start and
// not while an ad shows.
std::function<std::string(int)> Countdown(const StringTable& words, std::string_view key) {
    words.Format(key, 0);
    return [words, key = std::string(key)](int secondsLeft) { return words.Format(key, secondsLeft); };
}

}  // namespace

platform::HouseAdContent HouseAd(const StringTable& words) {
    platform::HouseAdContent ad;
    ad.bannerStrip = {0.0f, 1180.0f, 720.0f, 100.0f};
    ad.bannerPicture = {"Ads/HouseBanner", {110.0f, 1185.0f, 500.0f, 90.0f}};
    // The art carries no lettering (the rasteriser draws no SVG text), so the words are drawn over it.
    ad.bannerWords = {
        {words.Get("housead.title"), {190.0f, 1195.0f, 340.0f, 40.0f}, 28.0f},
        {words.Get("housead.banner_slogan"), {190.0f, 1235.0f, 340.0f, 30.0f}, 18.0f},
        {words.Get("housead.play"), {530.0f, 1211.0f, 66.0f, 38.0f}, 18.0f},
    };
    ad.bannerPlayButton = {530.0f, 1208.0f, 66.0f, 41.0f};
    ad.cover = {16, 18, 28, 240};
    ad.card = {"Ads/HouseAdCard", {60.0f, 200.0f, 600.0f, 800.0f}};
    ad.cardWords = {
        {words.Get("housead.title"), {60.0f, 240.0f, 600.0f, 90.0f}, 64.0f},
        {words.Get("housead.card_slogan"), {60.0f, 330.0f, 600.0f, 50.0f}, 32.0f},
        {words.Get("housead.play_now"), {210.0f, 860.0f, 300.0f, 90.0f}, 40.0f},
    };
    ad.cardPlayButton = {210.0f, 854.0f, 300.0f, 100.0f};
    ad.closeButton = {"Ads/HouseAdClose", {620.0f, 40.0f, 64.0f, 64.0f}};
    ad.forfeitWarning = {words.Get("housead.close_forfeits"), {60.0f, 1108.0f, 600.0f, 44.0f}, 28.0f};
    ad.countdownBox = {60.0f, 1030.0f, 600.0f, 70.0f};
    ad.countdownFontSize = 36.0f;
    ad.countdownPill = {"Ads/HouseAdPill", {140.0f, 1033.0f, 440.0f, 64.0f}};
    ad.rewardedCountdown = Countdown(words, "housead.reward_in");
    ad.interstitialCountdown = Countdown(words, "housead.ends_in");
    ad.rewardEarned = words.Get("housead.reward_earned");
    ad.reward = {"coins", 1};
    ad.openStore = [] { VellGameManager::Instance().OpenStore(kStoreId); };
    return ad;
}
