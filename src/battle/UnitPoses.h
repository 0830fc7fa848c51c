#pragma once
#include "platform/scene/PoseSet.h"

// How a unit's picture moves: a bob while running, a dinosaur's lunge or a soldier's recoil
// on an attack ("Lunge", "Recoil"; templates name them), a hop while cheering, a fall and fade
// on death; over any of them a held unit rises off its shadow, a struck one flashes red and
// squashes, a new one pops up to size.
platform::PoseSet UnitPoses();
