#pragma once
#include <cstdint>
#include <string>

#include "core/ItemEnum.h"
#include "platform/data/JsonReader.h"

// One computer unit of a level's layout. Cells and list places count from 1 here.
class Leveldata {
public:
    static constexpr int32_t MaxPosIndex = 15;

    std::string ObjEnum;
    int32_t PosIndex = 0;
    int32_t ObjIndex = 0;

    static Leveldata FromJson(const platform::Json& record, const platform::FieldPath& path) {
        platform::RequireObject(record, path);
        Leveldata placement;
        platform::ReadField(record, "ObjEnum", placement.ObjEnum, path);
        platform::ReadField(record, "PosIndex", placement.PosIndex, path);
        platform::ReadField(record, "ObjIndex", placement.ObjIndex, path);
        ItemEnum kind = ItemEnum::Null;
        if (!ParseItemEnum(placement.ObjEnum, kind)) {
            path.Key("ObjEnum").Fail("'" + placement.ObjEnum + "' is not Person, Dinosaur or Null");
        }
        if (placement.PosIndex < 1 || placement.PosIndex > MaxPosIndex) {
            path.Key("PosIndex").Fail(std::to_string(placement.PosIndex) + " is outside 1 to 15");
        }
        return placement;
    }
};
