#pragma once
#include <memory>

#include "battle/BattleComponents.h"
#include "platform/data/PlatformComponents.h"
#include "platform/data/Template.h"
#include "platform/scene/Component.h"

// The engine's components, the units' animator with the game's poses (their attack styles are
// the game's), and plain components under the type names of the game's own, so the shipped
// templates load whole while only the loader is under test.
inline void RegisterStandInComponents() {
    RegisterPlatformComponents();
    RegisterBattleComponents();
    for (const char* type : {"UnlockUI", "TurntableUI", "ItemShowUI", "InstallUI", "GuideUI", "GamUI", "Entry",
                             "EarnUI", "DinosaurSee", "ComUI", "BootUI"}) {
        platform::ComponentRegistry::Register(type, [] { return std::make_unique<platform::Component>(); });
    }
}
