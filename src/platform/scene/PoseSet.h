#pragma once
#include <glm/vec3.hpp>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/Color.h"

namespace platform {

// The animated picture as a pose leaves it. Each pose starts from how the picture stands at
// rest (position, turn on screen, tint) and changes what it moves; `stretch` multiplies the
// rest size.
struct BodyPose {
    glm::vec3 position{0.0f};
    float degrees = 0.0f;
    glm::vec3 stretch{1.0f};
    Color color;
};

// One motion, `seconds` long; `show` changes the pose for one moment of it. A state's pose
// gets the seconds since the state began, an accent's pose its weight (see PoseSet).
struct Pose {
    float seconds = 0.0f;
    std::function<void(float, BodyPose&)> show;
};

// Every motion an Animator shows, handed in by the game; a pose without `show` shows nothing.
struct PoseSet {
    Pose run;  // loops over its seconds while "Run" is set
    Pose win;  // loops over its seconds while "Win" is set
    Pose die;  // holds its last moment while "Die" is set
    // The attack's pose by style name, as templates give it; the first is the default. The
    // attack lasts its pose's seconds.
    std::vector<std::pair<std::string, Pose>> attacks;
    // Accents show over any state while their weight is above 0, in this order. "Lift" blends
    // in over its seconds while set (weight 0 to 1) and out again; "Pop" and "Hit" play once
    // when triggered (weight 1 falling to 0).
    Pose lift;
    Pose pop;
    Pose hit;
};

}  // namespace platform
