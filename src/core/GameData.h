#pragma once
#include <string_view>

#include "core/LevelSceneData.h"
#include "core/PDItemData.h"
#include "core/SceneData.h"

// Loads the three shipped data files from their text. Every fault throws a
// platform::DataError naming the file and the field; the game does not start with one.
// A layout placement outside the 15 cells is no fault: it is kept and warned about once.
class GameData {
public:
    static constexpr std::string_view PDItemDataPath = "Json/PDItemDataJson";
    static constexpr std::string_view LevelSceneDataPath = "Json/LevelSceneDataJson";
    static constexpr std::string_view SceneDataPath = "Data/SceneData";

    static PDItemData LoadPDItemData(std::string_view resourcePath, std::string_view text);
    static LevelSceneData LoadLevelSceneData(std::string_view resourcePath, std::string_view text);
    static SceneData LoadSceneData(std::string_view resourcePath, std::string_view text);

    // Rules that span files: every placement names a unit of the catalogue, and there is a
    // layout for every level that the level-coin list allows.
    static void ValidateGameData(const PDItemData& catalogue, const LevelSceneData& layouts, const SceneData& economy);
};
