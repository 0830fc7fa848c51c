/*
 * Answers an interstitial request at once with a no-fill report.
 */
#include "ads/CSJFullScreenVideoObject.h"

void CSJFullScreenVideoObject::RequestInterstitial() { IsFill(false); }
