#pragma once
#include <cstdint>
#include <string>

#include "core/ItemEnum.h"
#include "platform/data/JsonReader.h"

// One computer unit of a level's layout. Cells and list places count from 1 here. A cell
// outside the grid is carried as written; the board never looks it up, so it places nothing.
class Leveldata {
public:
    static constexpr int32_t MaxPosIndex = 15;

    bool OnGrid() const { return PosIndex >= 1 && PosIndex <= MaxPosIndex; }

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
        return placement;
    }
};
