#pragma once
#include <vector>

#include "ads/RemoteConfigData.h"
#include "platform/data/JsonReader.h"

// The per-placement probability list, in the order of its text.
class RemoteConfigJson {
public:
    std::vector<RemoteConfigData> remoteConfigDatas;

    // Maps {"remoteConfigDatas": [...]}; a missing list reads as empty.
    static RemoteConfigJson FromJson(const platform::Json& value, const platform::FieldPath& path);
};
