#pragma once
#include "ui/UIBase.h"

namespace platform {
class Button;
class SceneObject;
class Text;
}  // namespace platform

// The battle screen: coins and the level being fought over the running battle, and the switch
// of the battle's pace. Its close at the end of a battle opens the reward wheel.
class ComUI : public UIBase {
public:
    static constexpr const char* kTypeName = "ComUI";

    platform::Button* InstallBut = nullptr;
    platform::Text* coinText = nullptr;
    platform::Text* levelText = nullptr;
    platform::Button* SpeedBut = nullptr;
    platform::Text* speedText = nullptr;

    // Binds the settings button and the pace switch and follows every change of coins from now
    // on. Throws DataError when the template lacks one of the screen's objects.
    void Init() override;
    // Shows the screen with the current level, input on; the battle runs at the saved pace.
    void Open() override;
    // Input off, the pace back to normal, the reward wheel opens, the screen hides.
    void Close() override;

    // The coins as shown, at most 99999.
    void SetCoinText();
    // Input off while the settings cover the screen, which stays visible.
    void OnInstallBut();
    // Switches the battle between x1 and x2 with a click, saved at once and in force from this
    // frame on.
    void OnSpeedBut();

private:
    // The saved pace on the switch and on the engine: x2 steps the game twice a frame.
    void ShowSpeed();

    // Child "Off" of the switch shows x1, child "On" x2.
    platform::SceneObject* speedNormal = nullptr;
    platform::SceneObject* speedDouble = nullptr;
};
