/*
 * Keeps an on/off value in step with its graphic, its group and its listeners. Clicks and code
 * both change the value through SetIsOn, while Awake joins the group and shows the initial state
 * without calling this toggle's own listeners.
 */
#include "platform/ui/Toggle.h"

#include <string>

#include "platform/data/JsonReader.h"
#include "platform/data/Template.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/ToggleGroup.h"

namespace platform {

void Toggle::Configure(const nlohmann::json& fields, TemplateContext& context) {
    Selectable::Configure(fields, context);
    const FieldPath path = PathIn(context);
    ReadField(fields, "isOn", isOn_, path);
    std::string graphicPath;
    ReadField(fields, "graphic", graphicPath, path);
    if (fields.contains("graphic")) context.Reference(graphicPath, [this](SceneObject& target) { graphic = &target; });
    std::string groupPath;
    ReadField(fields, "group", groupPath, path);
    if (fields.contains("group")) {
        context.Reference(groupPath, [this, at = path.Key("group"), groupPath](SceneObject& target) {
            group = target.GetComponent<ToggleGroup>();
            if (group == nullptr) at.Fail("no ToggleGroup on \"" + groupPath + "\"");
        });
    }
}

void Toggle::Awake() {
    if (group != nullptr) {
        group->Register(*this);
        // If two members start on, the one that wakes later wins: it switches the earlier one off.
        if (isOn_) group->NotifyToggleOn(*this);
    }
    ShowGraphic();
}

Toggle::~Toggle() {
    if (group != nullptr) group->Unregister(*this);
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    // Set before the group and listeners are told, so a nested call with the same value returns at
    // once.
    isOn_ = on;
    if (on && group != nullptr) {
        group->Register(*this);
        group->NotifyToggleOn(*this);
    }
    ShowGraphic();
    // A copy, because a listener that adds another could reallocate the vector during the walk.
    const std::vector<std::function<void(bool)>> listeners = onValueChanged_;
    for (const auto& listener : listeners) listener(on);
}

void Toggle::OnRelease(glm::vec2 canvasPoint, bool inside) {
    Selectable::OnRelease(canvasPoint, inside);
    if (!inside || !IsInteractable()) return;
    const bool mayTurnOff = group == nullptr || group->allowSwitchOff;
    if (!isOn_ || mayTurnOff) SetIsOn(!isOn_);
}

void Toggle::ShowGraphic() {
    if (graphic != nullptr) graphic->SetActive(isOn_);
}

}  // namespace platform
