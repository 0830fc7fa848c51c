#pragma once

// Makes the battle's components that templates name known to the template loader, the units'
// animator with their poses among them; after the engine's own, which it overrides.
void RegisterBattleComponents();
