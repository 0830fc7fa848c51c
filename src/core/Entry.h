#pragma once
#include "platform/scene/Component.h"

// The start-up component: the host creates it first, and it starts everything else.
class Entry : public platform::Component {
public:
    static constexpr const char* kTypeName = "Entry";
    void Awake() override;
    void Init();
    void Show();
};
