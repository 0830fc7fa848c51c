/*
 * Reports no fill within the request call, before RequestBanner returns.
 */
#include "ads/AdmobBannerObjcte.h"

void AdmobBannerObjcte::RequestBanner() { IsFill(false); }
