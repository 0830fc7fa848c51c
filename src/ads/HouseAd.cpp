#include "ads/HouseAd.h"

platform::HouseAdContent HouseAd() {
    platform::HouseAdContent ad;
    ad.bannerStrip = {0.0f, 1180.0f, 720.0f, 100.0f};
    ad.bannerPicture = {"Ads/HouseBanner", {110.0f, 1185.0f, 500.0f, 90.0f}};
    // The art carries no lettering (the rasteriser draws no SVG text), so the words are drawn over it.
    ad.bannerWords = {
        {"Rex & Rifles", {190.0f, 1195.0f, 340.0f, 40.0f}, 28.0f},
        {"Merge your army and win", {190.0f, 1235.0f, 340.0f, 30.0f}, 18.0f},
        {"PLAY", {530.0f, 1211.0f, 66.0f, 38.0f}, 18.0f},
    };
    ad.cover = {16, 18, 28, 240};
    ad.card = {"Ads/HouseAdCard", {60.0f, 200.0f, 600.0f, 800.0f}};
    ad.cardWords = {
        {"Rex & Rifles", {60.0f, 240.0f, 600.0f, 90.0f}, 64.0f},
        {"Merge. Battle. Win.", {60.0f, 330.0f, 600.0f, 50.0f}, 32.0f},
        {"PLAY NOW", {210.0f, 860.0f, 300.0f, 90.0f}, 40.0f},
    };
    ad.closeButton = {"Ads/HouseAdClose", {620.0f, 40.0f, 64.0f, 64.0f}};
    ad.countdownBox = {60.0f, 1030.0f, 600.0f, 70.0f};
    ad.countdownFontSize = 40.0f;
    ad.countdownPill = {"Ads/HouseAdPill", {180.0f, 1033.0f, 360.0f, 64.0f}};
    ad.rewardedCountdown = "Reward in ";
    ad.interstitialCountdown = "Ends in ";
    ad.rewardEarned = "Reward earned";
    ad.reward = {"coins", 1};
    return ad;
}
