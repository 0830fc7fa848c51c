#pragma once
#include <string>
#include <vector>

#include "platform/render/Color.h"
#include "platform/render/Renderer.h"
#include "platform/services/AdMediation.h"

namespace platform {

// What a house ad shows, handed in by the game: its pictures by resource path and its words,
// each where it goes on the canvas; and what a rewarded one grants.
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

    // A full-screen ad: a cover over the game, the card and its words, the close button.
    Color cover;
    Picture card;
    std::vector<Words> cardWords;
    Picture closeButton;
    // The countdown on its pill: a prefix followed by the seconds left, and what a rewarded
    // ad says once its reward is earned (an interstitial then says nothing, without a pill).
    FRect countdownBox{};
    float countdownFontSize = 0.0f;
    Picture countdownPill;
    std::string rewardedCountdown;
    std::string interstitialCountdown;
    std::string rewardEarned;
    AdMediation::Reward reward;
};

}  // namespace platform
