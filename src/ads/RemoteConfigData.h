#pragma once
#include <string>

#include "platform/data/JsonReader.h"

// One entry of the probability list: the chance that a played ad of the category is shown.
class RemoteConfigData {
public:
    std::string Category;
    float gailv_android = 0;
    float gailv_ios = 0;

    // Maps one entry; a missing key leaves its field at the initial value.
    static RemoteConfigData FromJson(const platform::Json& value, const platform::FieldPath& path);
};
