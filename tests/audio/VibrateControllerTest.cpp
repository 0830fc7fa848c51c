/*
 * Checks through the recorded triggers that vibration starts on, that the switch holds back both
 * kinds while off, and that triggering works again after OnDisable.
 */
#include <gtest/gtest.h>

#include <vector>

#include "audio/VibrateController.h"
#include "platform/device/Haptics.h"

namespace {

using platform::HapticKind;

class VibrateControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The instance and the recorded list outlive a test, so both start afresh.
        VibrateController::ResetInstance();
        platform::Haptics::ClearTriggered();
    }
    void TearDown() override { VibrateController::ResetInstance(); }
};

TEST_F(VibrateControllerTest, EachLaunchStartsOnAndTheSwitchGatesBothKinds) {
    VibrateController& vibrate = VibrateController::Instance();
    EXPECT_TRUE(vibrate.Vibrate);
    vibrate.TriggerDefault();
    vibrate.TriggerSelection();
    vibrate.SetVibrate(false);
    vibrate.TriggerDefault();
    vibrate.TriggerSelection();
    // Four triggers were asked for, but the two made while off left no entry.
    EXPECT_EQ(platform::Haptics::Triggered(), (std::vector<HapticKind>{HapticKind::Default, HapticKind::Selection}));
    vibrate.SetVibrate(true);
    vibrate.OnDisable();
    vibrate.TriggerDefault();
    EXPECT_EQ(platform::Haptics::Triggered().size(), 3u) << "a released device opens again on the next trigger";
}

}  // namespace
