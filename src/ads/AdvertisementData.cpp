#include "ads/AdvertisementData.h"

#include <optional>
#include <string>

#include "platform/data/Resources.h"

AdvertisementData AdvertisementData::Load() {
    const std::optional<std::string> text = platform::Resources::ReadText(ResourcePath);
    if (!text) {
        throw platform::DataError(ResourcePath, "", "the file is missing or unreadable");
    }
    return FromJson(platform::ParseJsonText(ResourcePath, *text), platform::FieldPath(ResourcePath));
}

AdvertisementData AdvertisementData::FromJson(const platform::Json& value, const platform::FieldPath& path) {
    platform::RequireObject(value, path);
    AdvertisementData data;
    platform::ReadField(value, "CurrendRemoteComfigJson", data.CurrendRemoteComfigJson, path);
    return data;
}
