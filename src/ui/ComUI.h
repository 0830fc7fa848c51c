#pragma once
#include "ui/UIBase.h"

namespace platform {
class Button;
class Text;
}  // namespace platform

// The battle screen: coins and the level being fought over the running battle. Its close at
// the end of a battle opens the reward wheel.
class ComUI : public UIBase {
public:
    static constexpr const char* kTypeName = "ComUI";

    platform::Button* InstallBut = nullptr;
    platform::Text* coinText = nullptr;
    platform::Text* levelText = nullptr;

    // Binds the settings button and follows every change of coins from now on. Throws
    // DataError when the template lacks one of the screen's objects.
    void Init() override;
    // Shows the screen with the current level, input on.
    void Open() override;
    // Input off, the reward wheel opens, the screen hides.
    void Close() override;

    // The coins as shown, at most 99999.
    void SetCoinText();
    // Input off while the settings cover the screen, which stays visible.
    void OnInstallBut();
};
