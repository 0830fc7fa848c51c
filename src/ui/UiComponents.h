#pragma once

// Registers the game's screens by class name for the screen templates.
void RegisterUiComponents();
