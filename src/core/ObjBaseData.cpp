#include "core/ObjBaseData.h"

namespace {

void RequireNotNegative(int32_t value, const platform::FieldPath& path) {
    if (value < 0) {
        path.Fail("must not be negative (got " + std::to_string(value) + ")");
    }
}

}  // namespace

void ObjBaseData::ReadBaseFields(const platform::Json& record, const platform::FieldPath& path) {
    platform::RequireObject(record, path);
    platform::ReadField(record, "Name", Name, path);
    platform::ReadField(record, "HP", HP, path);
    platform::ReadField(record, "ATK", ATK, path);
    platform::ReadField(record, "exp", exp, path);
    platform::ReadField(record, "EARN", EARN, path);
    platform::ReadField(record, "Audio", Audio, path);
    platform::ReadField(record, "Level", Level, path);
    // The save stores an empty name as no value, so such a unit could never come back.
    if (Name.empty()) {
        path.Key("Name").Fail("must not be empty");
    }
    RequireNotNegative(HP, path.Key("HP"));
    RequireNotNegative(ATK, path.Key("ATK"));
}
