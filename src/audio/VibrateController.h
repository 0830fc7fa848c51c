#pragma once
#include "core/Single.h"

// The haptics switch and the two kinds of feedback the game gives.
class VibrateController : public Orvandel::Single<VibrateController> {
public:
    // The vibration switch; on at every launch.
    bool Vibrate = true;

    virtual ~VibrateController() = default;

    // Opens the haptic device ahead of the first trigger.
    void Init();
    void SetVibrate(bool IsOpen);
    // Releases the haptic device.
    void OnDisable();
    // The light selection haptic, if the switch is on.
    void TriggerSelection();
    // The device's default vibration, if the switch is on.
    virtual void TriggerDefault();

protected:
    VibrateController() = default;
    friend class Orvandel::Single<VibrateController>;
};
