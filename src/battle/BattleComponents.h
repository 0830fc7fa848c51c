#pragma once

// Makes the battle's components that templates name known to the template loader.
void RegisterBattleComponents();
