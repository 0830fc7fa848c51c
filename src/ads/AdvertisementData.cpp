/*
 * Keeps the probability list behind a shared pointer that is swapped whole: Replace stores a new
 * constant list, so a reader still holding the old pointer sees it unchanged. Load reads the
 * shipped file and FromJson publishes its list through Replace.
 */
#include "ads/AdvertisementData.h"

#include <optional>
#include <string>
#include <utility>

#include "platform/data/Resources.h"

// Both objects share one list afterwards; a later Replace on either leaves the other's alone.
AdvertisementData::AdvertisementData(const AdvertisementData& other)
    : CurrendRemoteComfigJson(other.CurrendRemoteComfigJson.load()) {}

AdvertisementData& AdvertisementData::operator=(const AdvertisementData& other) {
    CurrendRemoteComfigJson.store(other.CurrendRemoteComfigJson.load());
    return *this;
}

void AdvertisementData::Replace(RemoteConfigJson list) {
    CurrendRemoteComfigJson.store(std::make_shared<const RemoteConfigJson>(std::move(list)));
}

AdvertisementData AdvertisementData::Load() {
    const std::optional<std::string> text = platform::Resources::ReadText(ResourcePath);
    if (!text) {
        throw platform::DataError(ResourcePath, "", "the file is missing or unreadable");
    }
    return FromJson(platform::ParseJsonText(ResourcePath, *text), platform::FieldPath(ResourcePath));
}

AdvertisementData AdvertisementData::FromJson(const platform::Json& value, const platform::FieldPath& path) {
    platform::RequireObject(value, path);
    RemoteConfigJson shipped;
    platform::ReadField(value, "CurrendRemoteComfigJson", shipped, path);
    AdvertisementData data;
    // Runs even when the key is missing, so the result holds a list and not a null pointer.
    data.Replace(std::move(shipped));
    return data;
}
