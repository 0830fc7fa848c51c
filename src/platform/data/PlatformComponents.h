#pragma once

// Makes every component type of the engine known to the template registry by its type name.
void RegisterPlatformComponents();
