#pragma once
#include <functional>
#include <string_view>

#include "platform/scene/Component.h"

namespace platform {
class Collider;
}  // namespace platform

// A trigger-volume sensor on a dinosaur's child "SEE". It reports colliders entering,
// staying in and leaving its volume; the dinosaur keeps it hidden, so it stays silent.
class DinosaurSee : public platform::Component {
public:
    static constexpr const char* kTypeName = "DinosaurSee";

    std::function<void()> EnterEvemt;
    std::function<void()> ExitEvemt;

    // Keeps the two callbacks and hides the sensor.
    void Init(std::function<void()> enter, std::function<void()> exit);
    // Puts the sensor on the layer of that name.
    void SetLayer(std::string_view lay);
    void Show();
    void End();

    void OnTriggerEnter(const platform::Collider& other);
    void OnTriggerStay(const platform::Collider& other);
    void OnTriggerExit(const platform::Collider& other);
};
