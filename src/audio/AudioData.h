#pragma once
#include <string_view>
#include <vector>

#include "audio/Sound.h"
#include "platform/data/JsonReader.h"

// The sound table shipped with the game.
class AudioData {
public:
    static constexpr std::string_view ResourcePath = "Data/AudioData";

    std::vector<Sound> sounds;

    // Reads the shipped asset; throws DataError naming the file and field.
    static AudioData Load();
    static AudioData FromJson(const platform::Json& value, const platform::FieldPath& path);
};
