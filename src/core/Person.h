#pragma once
#include <string>

#include "core/ObjBaseData.h"

// A soldier: fires projectiles of the kind `VfxName`.
class Person : public ObjBaseData {
public:
    std::string VfxName;

    static Person FromJson(const platform::Json& record, const platform::FieldPath& path) {
        Person person;
        person.ReadBaseFields(record, path);
        platform::ReadField(record, "VfxName", person.VfxName, path);
        return person;
    }
};
