#pragma once
#include <glm/vec2.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What scripts and the state report read of the running game, in the player's terms.
namespace GameProbe {

// The canvas point at the centre of the widget "SCREEN/PATH", if it exists and shows.
std::optional<glm::vec2> WidgetCentre(std::string_view screenAndPath, std::string& why);
// The text of the label "SCREEN/PATH" as drawn, if it exists and shows; else why not.
std::optional<std::string> LabelText(std::string_view screenAndPath, std::string& why);
// A label as the player sees it: where it is ("SCREEN/PATH", or its path from the scene's
// root for a label in the world) and what it reads.
struct ShownLabel {
    std::string where;
    std::string text;
};
// Every label drawn (active, not faded out, not blank) on the open screen `screen`, or on
// everything shown when `screen` is empty; none, and why, when that screen is not open. The
// house ads' banner and full-screen ad are the screen "HouseAd".
std::optional<std::vector<ShownLabel>> ShownLabels(std::string_view screen, std::string& why);
// Where the unit on player cell `index` can be pressed, or where the cell lies, on the canvas.
std::optional<glm::vec2> UnitPoint(int index);
std::optional<glm::vec2> CellPoint(int index);
// Whether player cell `index` holds a unit that a press can pick up (the tutorial locks some).
bool UnitMovable(int index);
// "Kind" or "Kind:Name" of a player or computer cell.
std::string PlayerCell(int index);
std::string ComputerCell(int index);
// Whether a screen is open, or with "SCREEN/PATH" whether a widget of an open screen shows
// (active, and not scrolled wholly out of a scroll view it lies in).
bool IsOpen(std::string_view screen);
// "board" between battles, "fighting", "decided" once one side has no living unit, or
// "wheel" while the reward wheel is open.
std::string BattleState();
// What the open wheel shows: the payout on its coin button and the multiplier under the arrow.
struct WheelFace {
    std::string payout;
    int multiplier = 1;
};
std::optional<WheelFace> Wheel();
std::vector<std::string> OpenScreens();

}  // namespace GameProbe
