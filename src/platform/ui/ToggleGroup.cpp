/*
 * Tracks member toggles and switches the others off when one comes on. The pointers run both ways,
 * so each destructor clears the other side's link and either may go first.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/data/JsonReader.h"
#include "platform/data/Template.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Toggle.h"

namespace platform {

void ToggleGroup::Configure(const nlohmann::json& fields, TemplateContext& context) {
    const FieldPath path = FieldPath(context.ResourcePath()).Key(Object().Name()).Key(kTypeName);
    ReadField(fields, "allowSwitchOff", allowSwitchOff, path);
}

ToggleGroup::~ToggleGroup() {
    for (Toggle* toggle : toggles_) toggle->group = nullptr;
}

void ToggleGroup::Register(Toggle& toggle) {
    if (std::find(toggles_.begin(), toggles_.end(), &toggle) == toggles_.end()) toggles_.push_back(&toggle);
}

void ToggleGroup::Unregister(Toggle& toggle) { std::erase(toggles_, &toggle); }

void ToggleGroup::NotifyToggleOn(Toggle& on) {
    // Listeners of the toggles switched off may change the membership: walk a copy and skip
    // those that left meanwhile.
    const std::vector<Toggle*> members = toggles_;
    for (Toggle* toggle : members) {
        // Looked up by address before the toggle is dereferenced, because a listener may have
        // destroyed it.
        const bool stillMember = std::find(toggles_.begin(), toggles_.end(), toggle) != toggles_.end();
        // Switching off does not notify the group, so this call does not itself start another
        // walk.
        if (toggle != &on && stillMember && toggle->IsOn()) toggle->SetIsOn(false);
    }
}

}  // namespace platform
