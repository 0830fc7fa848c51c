#pragma once
#include <functional>
#include <vector>

#include "platform/ui/Selectable.h"

namespace platform {

class ToggleGroup;

// An on/off control. Its check graphic (an object of its template) is made active exactly while
// it is on, on every change of value. To hide the graphic while the value stays (a highlight
// that is not wanted for now), disable the graphic's Image component (SetEnabled(false)):
// drawing skips disabled images, and the next change of value leaves that flag alone.
// Value-changed listeners run on every change, also when code switches it.
class Toggle : public Selectable {
public:
    static constexpr const char* kTypeName = "Toggle";

    SceneObject* graphic = nullptr;
    // Joined at Awake, or when the toggle is next switched on if code sets it later.
    ToggleGroup* group = nullptr;

    // Reads "isOn", "graphic" (a path in the template) and "group" (the path of an object
    // with a ToggleGroup), besides the Selectable fields.
    void Configure(const nlohmann::json& fields, TemplateContext& context) override;
    void Awake() override;
    ~Toggle() override;

    bool IsOn() const { return isOn_; }
    // Switches and notifies when the value changes; in a group, switching on switches the
    // others off first.
    void SetIsOn(bool on);
    // Listeners run in the order added; one may add listeners, which hear the next change.
    void AddListener(std::function<void(bool)> listener) { onValueChanged_.push_back(std::move(listener)); }
    // A click flips the value, except that the member of a group that is on stays on unless
    // the group allows switching off.
    void OnRelease(glm::vec2 canvasPoint, bool inside) override;

protected:
    const char* TypeName() const override { return kTypeName; }

private:
    void ShowGraphic();

    bool isOn_ = false;
    std::vector<std::function<void(bool)>> onValueChanged_;
};

}  // namespace platform
