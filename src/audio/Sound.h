#pragma once
#include <string>

#include "platform/data/JsonReader.h"
#include "platform/device/AudioDevice.h"

// One entry of the sound table: a named clip with its level, pitch and their spread per play.
class Sound {
public:
    static constexpr platform::AudioDevice::SourceId NoSource = static_cast<platform::AudioDevice::SourceId>(-1);

    std::string name;
    // Resource path of a WAV under the assets folder ("Audio/buy").
    std::string clip;
    float volume = 0.75f;
    float volumeVariance = 0.1f;
    float pitch = 1.0f;
    float pitchVariance = 0.1f;
    bool loop = false;
    // The name of an audio mixer group; carried with the record, the player does not use it.
    std::string mixerGroup;
    // Not in the asset: the source made for this entry at start-up.
    platform::AudioDevice::SourceId source = NoSource;

    // Reads one entry; "clip" must name a WAV under the assets folder.
    static Sound FromJson(const platform::Json& value, const platform::FieldPath& path);
};
