#pragma once
#include <span>
#include <string>
#include <string_view>

#include "audio/AudioData.h"
#include "audio/Sound.h"
#include "core/SingleMono.h"
#include "platform/device/AudioDevice.h"

// Plays the named sounds of the shipped table, each on a source of its own, varying level
// and pitch a little on every play.
class AudioManager : public VellEngine::SingleMono<AudioManager> {
public:
    // The output group every source is given: left empty, the default output, which is the only
    // output the device has.
    std::string mixerGroup;
    // The table of the asset "Data/AudioData", shared with it rather than copied: the asset owns
    // the entries, and each has its source from InitAudio on. Empty before InitAudio.
    std::span<Sound> sounds;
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

    // The loaded asset, which owns the table.
    AudioData audioData_;
};
