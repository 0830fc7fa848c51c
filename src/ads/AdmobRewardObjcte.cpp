/*
 * Reports no fill within the request call, before RequestReward returns.
 */
#include "ads/AdmobRewardObjcte.h"

void AdmobRewardObjcte::RequestReward() { IsFill(false); }
