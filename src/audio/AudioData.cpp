/*
 * Loads the sound table from its JSON resource. An absent file raises the same DataError as a bad
 * field, so a caller has one kind of failure to handle.
 */
#include "audio/AudioData.h"

#include <optional>
#include <string>

#include "platform/data/Resources.h"

AudioData AudioData::Load() {
    const std::optional<std::string> text = platform::Resources::ReadText(ResourcePath);
    if (!text) {
        throw platform::DataError(ResourcePath, "", "the file is missing or unreadable");
    }
    return FromJson(platform::ParseJsonText(ResourcePath, *text), platform::FieldPath(ResourcePath));
}

AudioData AudioData::FromJson(const platform::Json& value, const platform::FieldPath& path) {
    platform::RequireObject(value, path);
    AudioData data;
    platform::ReadField(value, "sounds", data.sounds, path);
    return data;
}
