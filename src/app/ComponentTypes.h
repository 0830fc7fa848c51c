#pragma once

// Makes every component type that templates may name known to the registry.
void RegisterComponentTypes();
