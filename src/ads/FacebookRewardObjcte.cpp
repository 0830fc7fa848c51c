/*
 * Reports no fill from within the reward request itself.
 */
#include "ads/FacebookRewardObjcte.h"

void FacebookRewardObjcte::RequestReward() { IsFill(false); }
