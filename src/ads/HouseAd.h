#pragma once
#include "platform/services/HouseAdContent.h"

class StringTable;

// The game's own house ad, for the house-ad service: a banner and a full-screen card that
// advertise the game itself, in the words of `words`; their play buttons open its store page.
platform::HouseAdContent HouseAd(const StringTable& words);
