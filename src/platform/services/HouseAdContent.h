#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/render/Color.h"
#include "platform/render/Renderer.h"
#include "platform/services/AdMediation.h"

namespace platform {

// What a house ad shows, handed in by the game: its pictures by resource path and its words,
// each where it goes on the canvas; what a rewarded one grants, and what its play buttons do.
struct HouseAdContent {
    struct Picture {
        std::string resourcePath;
        FRect where{};
    };
    // Drawn bold and centred in its box.
    struct Words {
        std::string text;
        FRect box;
        float fontSize = 0.0f;
    };

    // The banner: a strip filled with the colour the game asks for, and what is drawn on it.
    FRect bannerStrip{};
    Picture bannerPicture;
    std::vector<Words> bannerWords;
    FRect bannerPlayButton{};

    // A full-screen ad: a cover over the game, the card and its words, the close button. An
    // interstitial's close button shows when its countdown has run out; a rewarded one's shows
    // throughout, with `forfeitWarning` while closing would lose the reward.
    Color cover;
    Picture card;
    std::vector<Words> cardWords;
    FRect cardPlayButton{};
    Picture closeButton;
    Words forfeitWarning;
    // The countdown on its pill: the words for the whole seconds left, and what a rewarded ad
    // says once its reward is earned (an interstitial then says nothing, without a pill).
    FRect countdownBox{};
    float countdownFontSize = 0.0f;
    Picture countdownPill;
    std::function<std::string(int secondsLeft)> rewardedCountdown;
    std::function<std::string(int secondsLeft)> interstitialCountdown;
    std::string rewardEarned;
    AdMediation::Reward reward;
    // A press on the banner's or the card's play button.
    std::function<void()> openStore;
};

}  // namespace platform
