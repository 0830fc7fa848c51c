/*
 * Answers a reward request at once with a no-fill report.
 */
#include "ads/CSJRewardObjcte.h"

void CSJRewardObjcte::RequestReward() { IsFill(false); }
