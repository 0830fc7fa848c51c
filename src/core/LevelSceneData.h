#pragma once
#include <vector>

#include "core/Leveldata.h"
#include "platform/data/JsonReader.h"

// The computer's layouts: element k is the layout of level k + 1.
class LevelSceneData {
public:
    std::vector<std::vector<Leveldata>> LevelSceneDataInfo;

    // Maps the layouts and rejects two placements on one cell of a level.
    static LevelSceneData FromJson(const platform::Json& root, const platform::FieldPath& path);
};
