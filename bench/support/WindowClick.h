#pragma once
#include <glm/vec2.hpp>

#include "app/LaunchOptions.h"

// Clicks for the window benchmarks, which drive the game's real window from a second thread.
namespace WindowClick {

// Where a widget's centre is on the main screen, from a headless run of the same save; the save
// is left as it was (the opening ad still owed, if it was).
glm::vec2 WidgetCentre(LaunchOptions options, const char* widget);

// Pushes a left press and its release at `at` into SDL's queue at once.
void Push(glm::vec2 at);

}  // namespace WindowClick
