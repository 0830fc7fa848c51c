#pragma once
#include <cstdint>

// The main canvas's child that holds a screen; a later layer is drawn in front.
enum class UILayer : int32_t { Down = 0, Middle = 1, MiddleTop = 2, Top = 3 };
