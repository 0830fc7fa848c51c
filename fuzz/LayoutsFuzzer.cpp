// Feeds any text to the level-layout loader and checks the result against the shipped catalogue
// and economy, as the game does at start.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "core/GameData.h"
#include "platform/base/Log.h"

namespace {

std::string ShippedText(const char* relativePath) {
    std::ifstream in(std::string(REX_ASSETS) + "/" + relativePath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// Cells off the grid are warned about, not refused: the log stays quiet and is emptied each run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::Log::Clear();
    static const PDItemData catalogue =
        GameData::LoadPDItemData(GameData::PDItemDataPath, ShippedText("Json/PDItemDataJson.json"));
    static const SceneData economy =
        GameData::LoadSceneData(GameData::SceneDataPath, ShippedText("Data/SceneData.json"));
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const LevelSceneData layouts = GameData::LoadLevelSceneData(GameData::LevelSceneDataPath, text);
        GameData::ValidateGameData(catalogue, layouts, economy);
    } catch (const platform::DataError&) {
    }
    return 0;
}
