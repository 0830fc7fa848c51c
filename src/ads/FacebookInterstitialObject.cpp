/*
 * Reports no fill from within the interstitial request itself.
 */
#include "ads/FacebookInterstitialObject.h"

void FacebookInterstitialObject::RequestInterstitial() { IsFill(false); }
