#pragma once
#include <cstdint>
#include <string>

#include "platform/data/JsonReader.h"

// One unit's catalogue record, shared by reference by everything that shows or fights it.
class ObjBaseData {
public:
    std::string Name;
    int32_t HP = 0;
    int32_t ATK = 0;
    int32_t exp = 0;
    int32_t EARN = 0;
    std::string Audio;
    // 0-based place in its kind's list; rewritten when the name index is built.
    int32_t Level = 0;

protected:
    // Maps the fields every unit record has and rejects values no unit can have.
    void ReadBaseFields(const platform::Json& record, const platform::FieldPath& path);
};
