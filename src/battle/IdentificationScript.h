#pragma once
#include "platform/scene/Component.h"

class ItemStandby;

// The side marker on a unit's child "Identification": on the layer of its side in battle,
// hidden outside it.
class IdentificationScript : public platform::Component {
public:
    ItemStandby* itemStandby = nullptr;

    void Init(ItemStandby& standby);
    void Show();
    void End();
};
