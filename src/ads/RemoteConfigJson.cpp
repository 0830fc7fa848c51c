/*
 * Requires a JSON object, then fills the list from its one field, remoteConfigDatas.
 */
#include "ads/RemoteConfigJson.h"

RemoteConfigJson RemoteConfigJson::FromJson(const platform::Json& value, const platform::FieldPath& path) {
    platform::RequireObject(value, path);
    RemoteConfigJson list;
    platform::ReadField(value, "remoteConfigDatas", list.remoteConfigDatas, path);
    return list;
}
