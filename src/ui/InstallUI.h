#pragma once
#include <functional>

#include "ui/UIBase.h"

namespace platform {
class Button;
}  // namespace platform

// The settings screen: the sound and vibration switches of the running game and a close
// button. Whoever opens it leaves a one-shot action in it by which it re-opens itself.
class InstallUI : public UIBase {
public:
    static constexpr const char* kTypeName = "InstallUI";

    platform::Button* SoudunsBut = nullptr;
    platform::Button* ChakeBut = nullptr;
    platform::Button* CloseBut = nullptr;
    // Runs once when the screen closes, then is cleared.
    std::function<void()> CloseEvent;

    // Binds the three buttons and shows both switches on. Throws DataError when the
    // template lacks a button or one of a switch's two markers.
    void Init() override;
    // Shows the screen and locks the board, input on.
    void Open() override;
    // Input off, hides the screen, unlocks the board, then runs and clears CloseEvent.
    void Close() override;

    // Flips the sound switch; later sounds follow it, a sound already playing goes on.
    void OnSoudunsBut();
    // Flips the vibration switch.
    void OnChakeBut();

private:
    platform::Button& SwitchButton(const char* path);
    // Child 0 of a switch button marks it off, child 1 marks it on.
    static void ShowSwitch(platform::Button& but, bool on);
};
