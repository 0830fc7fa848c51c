/*
 * Reports no fill within the request call, before RequestInterstitial returns.
 */
#include "ads/AdmobInterstitialObjcte.h"

void AdmobInterstitialObjcte::RequestInterstitial() { IsFill(false); }
