#include "battle/BattleComponents.h"

#include "battle/DinosaurSee.h"
#include "platform/data/Template.h"

void RegisterBattleComponents() { platform::ComponentRegistry::Register<DinosaurSee>(); }
