/*
 * Turns the text of each data file into its typed object, then checks the rules that need more
 * than one file. Each loader parses the text and maps it under a field path that starts at the
 * resource path, so a fault can be traced to its place. The cross-file check takes three finished
 * objects, so it has to come after all three loads.
 */
#include "core/GameData.h"

#include <string>

#include "platform/base/Log.h"

namespace {

template <typename Record>
Record Load(std::string_view resourcePath, std::string_view text) {
    return Record::FromJson(platform::ParseJsonText(resourcePath, text), platform::FieldPath(resourcePath));
}

// Every kind other than Person gets the dinosaur count, Null included, so callers must sort out
// Null first.
size_t ListSize(const PDItemData& catalogue, ItemEnum kind) {
    return kind == ItemEnum::Person ? catalogue.Person.size() : catalogue.Dinosaur.size();
}

// A placement of kind Null passes with any ObjIndex, since there is no list to check it against.
void RequireUnitInCatalogue(const Leveldata& placement, const PDItemData& catalogue, const platform::FieldPath& path) {
    ItemEnum kind = ItemEnum::Null;
    ParseItemEnum(placement.ObjEnum, kind);
    if (kind == ItemEnum::Null) {
        return;
    }
    const size_t size = ListSize(catalogue, kind);
    // ObjIndex counts from 1: with a list of 8 units, 1 and 8 pass while 0 and 9 fail. Testing
    // against 1 first means the cast only sees positive values.
    if (placement.ObjIndex < 1 || static_cast<size_t>(placement.ObjIndex) > size) {
        path.Key("ObjIndex")
            .Fail(std::to_string(placement.ObjIndex) + " is outside 1 to " + std::to_string(size) + ", the " +
                  placement.ObjEnum + " list of " + std::string(GameData::PDItemDataPath));
    }
}

// Layouts may name cells outside the grid; the game carries them and never uses them, so a
// hand-edited file still starts, and the one line says which entry does nothing.
void WarnOffGridPlacements(const LevelSceneData& layouts, std::string_view resourcePath) {
    const platform::FieldPath levelsPath = platform::FieldPath(resourcePath).Key("LevelSceneDataInfo");
    for (size_t k = 0; k < layouts.LevelSceneDataInfo.size(); ++k) {
        const std::vector<Leveldata>& level = layouts.LevelSceneDataInfo[k];
        for (size_t i = 0; i < level.size(); ++i) {
            if (level[i].OnGrid()) continue;
            platform::Log::Warning("GameData: {}: {}.PosIndex: {} is outside 1 to {}; the placement places no unit",
                                   resourcePath, levelsPath.Index(k).Index(i).Text(), level[i].PosIndex,
                                   Leveldata::MaxPosIndex);
        }
    }
}

}  // namespace

PDItemData GameData::LoadPDItemData(std::string_view resourcePath, std::string_view text) {
    return Load<PDItemData>(resourcePath, text);
}

LevelSceneData GameData::LoadLevelSceneData(std::string_view resourcePath, std::string_view text) {
    LevelSceneData layouts = Load<LevelSceneData>(resourcePath, text);
    WarnOffGridPlacements(layouts, resourcePath);
    return layouts;
}

SceneData GameData::LoadSceneData(std::string_view resourcePath, std::string_view text) {
    return Load<SceneData>(resourcePath, text);
}

void GameData::ValidateGameData(const PDItemData& catalogue, const LevelSceneData& layouts, const SceneData& economy) {
    const platform::FieldPath levelsPath = platform::FieldPath(LevelSceneDataPath).Key("LevelSceneDataInfo");
    const size_t levelCount = economy.LevelCoinDatainfo.size();
    // Extra layouts are accepted, missing ones are not: with 10 level coins, 12 layouts pass and 9
    // fail.
    if (layouts.LevelSceneDataInfo.size() < levelCount) {
        levelsPath.Fail("holds " + std::to_string(layouts.LevelSceneDataInfo.size()) + " levels, but " +
                        std::string(SceneDataPath) + " LevelCoinDatainfo has " + std::to_string(levelCount));
    }
    // Runs over every layout, also those past levelCount, so a wrong unit in a spare layout is a
    // fault too.
    for (size_t k = 0; k < layouts.LevelSceneDataInfo.size(); ++k) {
        const std::vector<Leveldata>& level = layouts.LevelSceneDataInfo[k];
        for (size_t i = 0; i < level.size(); ++i) {
            RequireUnitInCatalogue(level[i], catalogue, levelsPath.Index(k).Index(i));
        }
    }
}
