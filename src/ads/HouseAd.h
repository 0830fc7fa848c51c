#pragma once
#include "platform/services/HouseAdContent.h"

// The game's own house ad, for the house-ad service: a banner and a full-screen card that
// advertise the game itself.
platform::HouseAdContent HouseAd();
