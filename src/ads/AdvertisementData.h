#pragma once
#include <string_view>

#include "ads/RemoteConfigJson.h"
#include "platform/data/JsonReader.h"

// The shipped probability list, in force until the first read of the remote value.
class AdvertisementData {
public:
    static constexpr std::string_view ResourcePath = "AdvertisementData";

    RemoteConfigJson CurrendRemoteComfigJson;

    // Reads the shipped asset; throws DataError naming the file and field.
    static AdvertisementData Load();
    static AdvertisementData FromJson(const platform::Json& value, const platform::FieldPath& path);
};
