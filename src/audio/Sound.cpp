/*
 * Builds one Sound from its JSON object and rejects an entry whose clip can't be found, so the
 * error comes at reading and names the field.
 */
#include "audio/Sound.h"

#include "platform/data/Resources.h"

Sound Sound::FromJson(const platform::Json& value, const platform::FieldPath& path) {
    platform::RequireObject(value, path);
    // The source isn't read from JSON, so it stays NoSource here.
    Sound sound;
    platform::ReadField(value, "name", sound.name, path);
    platform::ReadField(value, "clip", sound.clip, path);
    platform::ReadField(value, "volume", sound.volume, path);
    platform::ReadField(value, "volumeVariance", sound.volumeVariance, path);
    platform::ReadField(value, "pitch", sound.pitch, path);
    platform::ReadField(value, "pitchVariance", sound.pitchVariance, path);
    platform::ReadField(value, "loop", sound.loop, path);
    platform::ReadField(value, "mixerGroup", sound.mixerGroup, path);
    // The clip is written without its extension: "Audio/buy" is looked up as a .wav.
    if (!platform::Resources::Find(sound.clip, ".wav")) {
        path.Key("clip").Fail("\"" + sound.clip + "\" names no WAV under the assets folder");
    }
    return sound;
}
