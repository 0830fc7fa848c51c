/*
 * Resolves the two side layers itself and leaves other names to the engine.
 */
#include "battle/SideLayers.h"

#include "platform/physics/Physics.h"

int SideLayers::FromName(std::string_view name) {
    if (name == "Item") return Item;
    if (name == "AIItem") return AIItem;
    return platform::Layers::FromName(name);
}
