#pragma once
#include <cstdint>
#include <string>

#include "platform/data/JsonReader.h"

// One ad source of a placement; the field names are the JSON keys of the table's source cell.
class AdsIDJson {
public:
    std::string ad_source;
    std::string ad_id;
    int32_t ad_order = 0;

    // Maps one source object; a missing key leaves its field at the initial value.
    static AdsIDJson FromJson(const platform::Json& value, const platform::FieldPath& path);
};
