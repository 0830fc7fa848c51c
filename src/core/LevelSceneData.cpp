/*
 * Maps the layouts from JSON, then checks each level for doubly used cells.
 */
#include "core/LevelSceneData.h"

#include <set>

namespace {

void RequireDistinctCells(const std::vector<Leveldata>& level, const platform::FieldPath& levelPath) {
    // The set is new for each level, so levels may reuse cells. Cells off the grid count as well:
    // two placements on cell 99 of one level are a fault.
    std::set<int32_t> taken;
    for (size_t i = 0; i < level.size(); ++i) {
        const int32_t cell = level[i].PosIndex;
        if (!taken.insert(cell).second) {
            levelPath.Index(i).Key("PosIndex").Fail("cell " + std::to_string(cell) + " is already taken in this level");
        }
    }
}

}  // namespace

LevelSceneData LevelSceneData::FromJson(const platform::Json& root, const platform::FieldPath& path) {
    platform::RequireObject(root, path);
    LevelSceneData data;
    platform::ReadField(root, "LevelSceneDataInfo", data.LevelSceneDataInfo, path);
    const platform::FieldPath levelsPath = path.Key("LevelSceneDataInfo");
    for (size_t k = 0; k < data.LevelSceneDataInfo.size(); ++k) {
        RequireDistinctCells(data.LevelSceneDataInfo[k], levelsPath.Index(k));
    }
    return data;
}
