#pragma once
#include <vector>

#include "platform/scene/Component.h"

namespace platform {

class Toggle;

// Keeps at most one of its toggles on.
class ToggleGroup : public Component {
public:
    static constexpr const char* kTypeName = "ToggleGroup";
    // Whether the toggle that is on may be switched off by the pointer.
    bool allowSwitchOff = false;
    // Reads "allowSwitchOff".
    void Configure(const nlohmann::json& fields, TemplateContext& context) override;
    // Members that outlive the group leave it.
    ~ToggleGroup() override;

    // Adds a member once; adding it again does nothing.
    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    // Switches off every member but `on`.
    void NotifyToggleOn(Toggle& on);

private:
    std::vector<Toggle*> toggles_;
};

}  // namespace platform
