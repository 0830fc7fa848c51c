/*
 * Answers a banner request at once with a no-fill report.
 */
#include "ads/CSJBannerObject.h"

void CSJBannerObject::RequestBanner() { IsFill(false); }
