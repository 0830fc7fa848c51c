#include "ads/RemoteConfigData.h"

RemoteConfigData RemoteConfigData::FromJson(const platform::Json& value, const platform::FieldPath& path) {
    platform::RequireObject(value, path);
    RemoteConfigData entry;
    platform::ReadField(value, "Category", entry.Category, path);
    platform::ReadField(value, "gailv_android", entry.gailv_android, path);
    platform::ReadField(value, "gailv_ios", entry.gailv_ios, path);
    return entry;
}
