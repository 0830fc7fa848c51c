#pragma once
#include <string_view>
#include <vector>

#include "audio/Sound.h"
#include "core/SingleMono.h"
#include "platform/device/AudioDevice.h"

// Plays the named sounds of the shipped table, each on a source of its own, varying level
// and pitch a little on every play.
class AudioManager : public VellEngine::SingleMono<AudioManager> {
public:
    // The table from "Data/AudioData", each entry with its source from InitAudio on.
    std::vector<Sound> sounds;
    // The sound switch: later plays are silenced while it is off.
    bool isOpen = false;

    ~AudioManager() override;

    // Switches sound on and makes one source per table entry.
    void InitAudio();
    // Restarts the named sound with a fresh random level and pitch, if the switch is on.
    void Play(std::string_view sound);
    // Restarts the source as it is set, if the switch is on.
    void Play(platform::AudioDevice::SourceId _tran);
    // Whatever the switch.
    void Pause(std::string_view sound);
    void Stop(std::string_view sound);
    // true plays "BG" (as Play does), false pauses it.
    void SetSound(bool mute);

private:
    // The first entry of that name, or none after the warning.
    Sound* Find(std::string_view sound);
};
