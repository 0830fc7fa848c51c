#pragma once
#include "platform/scene/Component.h"
#include "platform/ui/PointerHandler.h"

class ItemStandby;

// The relay of a unit's press area: presses and releases start and end its drag while the
// board is not locked.
class CollStandby : public platform::Component, public platform::PointerHandler {
public:
    // Links the relay to its unit.
    void Init(ItemStandby& standby);
    void OnPointerPress() override;
    void OnPointerRelease() override;

private:
    ItemStandby* itemStandby = nullptr;
};
