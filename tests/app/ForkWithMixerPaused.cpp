/*
 * Forks the process with the current OpenAL device paused over the call, or plainly when there is
 * no such device or no pause extension.
 */
#include "app/ForkWithMixerPaused.h"

#include <unistd.h>

#define AL_ALEXT_PROTOTYPES
#include <AL/alc.h>
#include <AL/alext.h>

pid_t ForkWithMixerPaused() {
    ALCcontext* context = alcGetCurrentContext();
    ALCdevice* device = context != nullptr ? alcGetContextsDevice(context) : nullptr;
    if (device == nullptr || alcIsExtensionPresent(device, "ALC_SOFT_pause_device") == ALC_FALSE) return ::fork();
    alcDevicePauseSOFT(device);
    const pid_t child = ::fork();
    // A failed fork returns -1 and passes this test too, so the parent does not stay paused.
    if (child != 0) alcDeviceResumeSOFT(device);
    return child;
}
