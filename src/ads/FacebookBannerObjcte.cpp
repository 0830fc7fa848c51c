/*
 * Reports no fill from within the banner request itself.
 */
#include "ads/FacebookBannerObjcte.h"

void FacebookBannerObjcte::RequestBanner() { IsFill(false); }
