/*
 * Checks that the value is an object, then reads each key straight into the field of the same
 * name.
 */
#include "ads/AdsIDJson.h"

AdsIDJson AdsIDJson::FromJson(const platform::Json& value, const platform::FieldPath& path) {
    platform::RequireObject(value, path);
    AdsIDJson source;
    platform::ReadField(value, "ad_source", source.ad_source, path);
    platform::ReadField(value, "ad_id", source.ad_id, path);
    platform::ReadField(value, "ad_order", source.ad_order, path);
    return source;
}
