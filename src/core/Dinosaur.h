#pragma once
#include "core/ObjBaseData.h"

// A dinosaur: walks to its target and strikes it.
class Dinosaur : public ObjBaseData {
public:
    static Dinosaur FromJson(const platform::Json& record, const platform::FieldPath& path) {
        Dinosaur dinosaur;
        dinosaur.ReadBaseFields(record, path);
        return dinosaur;
    }
};
