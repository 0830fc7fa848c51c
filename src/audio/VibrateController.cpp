/*
 * Passes haptic requests on only while the switch is on; the device is opened and closed whatever
 * the switch says, so a change counts from the next trigger.
 */
#include "audio/VibrateController.h"

#include "platform/device/Haptics.h"

void VibrateController::Init() { platform::Haptics::Open(); }

void VibrateController::SetVibrate(bool IsOpen) { Vibrate = IsOpen; }

void VibrateController::OnDisable() { platform::Haptics::Close(); }

void VibrateController::TriggerSelection() {
    if (Vibrate) platform::Haptics::Trigger(platform::HapticKind::Selection);
}

void VibrateController::TriggerDefault() {
    if (Vibrate) platform::Haptics::Trigger(platform::HapticKind::Default);
}
