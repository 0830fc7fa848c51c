/*
 * Drives two on/off switches whose state lives in the AudioManager and VibrateController
 * singletons, not in the screen. A press flips the singleton's flag through a reference and then
 * redraws that button's two markers from the new value. Opening sets the board's isRay flag and
 * closing clears it before the one-shot CloseEvent runs.
 */
#include "ui/InstallUI.h"

#include <string>
#include <utility>

#include "audio/AudioManager.h"
#include "audio/VibrateController.h"
#include "board/VellSceneManager.h"
#include "platform/data/JsonReader.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "ui/GlobalCanvas.h"

void InstallUI::Init() {
    UIBase::Init();
    SoudunsBut = &SwitchButton("BG/SoudunsBut");
    SoudunsBut->AddListener([this] { OnSoudunsBut(); });
    ChakeBut = &SwitchButton("BG/ChakeBut");
    ChakeBut->AddListener([this] { OnChakeBut(); });
    CloseBut = &RequiredOn<platform::Button>("BG/CloseBut");
    CloseBut->AddListener([this] { Close(); });

    // Only this screen changes the switches, and a launch starts with both on.
    SoudunsBut->Object().Child(0)->SetActive(false);
    ChakeBut->Object().Child(0)->SetActive(false);
}

void InstallUI::Open() {
    Object().SetActive(true);
    VellSceneManager::Instance().isRay = true;
    UIBase::Open();
}

void InstallUI::Close() {
    UIBase::Close();
    Object().SetActive(false);
    // Cleared before the event below runs: an event that re-opens this screen sets isRay again in
    // Open, and clearing it afterwards would leave the board unlocked under an open screen.
    VellSceneManager::Instance().isRay = false;
    // Taken out before it runs, so an opener that sets a new one while re-opening keeps it.
    if (std::function<void()> event = std::exchange(CloseEvent, nullptr)) event();
}

void InstallUI::OnSoudunsBut() {
    bool& isOpen = AudioManager::Instance().isOpen;
    isOpen = !isOpen;
    ShowSwitch(*SoudunsBut, isOpen);
}

void InstallUI::OnChakeBut() {
    bool& vibrate = VibrateController::Instance().Vibrate;
    vibrate = !vibrate;
    ShowSwitch(*ChakeBut, vibrate);
}

platform::Button& InstallUI::SwitchButton(const char* path) {
    platform::Button& but = RequiredOn<platform::Button>(path);
    // Init and ShowSwitch use Child(0) and Child(1) without a null check, so both must exist here.
    // The count is also the index of the first missing marker: a button with one child reports
    // children[1].
    const size_t markers = but.Object().ChildCount();
    if (markers < 2) {
        throw platform::DataError(GlobalCanvas::ScreenTemplatePath(Object().Name()),
                                  std::string(path) + ".children[" + std::to_string(markers) + "]",
                                  "no such object (a switch needs its off and on markers)");
    }
    return but;
}

void InstallUI::ShowSwitch(platform::Button& but, bool on) {
    but.Object().Child(0)->SetActive(!on);
    but.Object().Child(1)->SetActive(on);
}
