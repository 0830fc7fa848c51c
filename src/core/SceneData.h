#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/data/JsonReader.h"

// The economy tables: coins per level, the shared price list and the buy-button pictures.
class SceneData {
public:
    std::vector<int32_t> LevelCoinDatainfo;
    std::vector<int32_t> ShopPDCoinDatainfo;
    std::string shopPersonT;
    std::string shopPersonF;
    std::string shopDinosaurT;
    std::string shopDinosaurF;

    // Maps the tables and rejects an empty level-coin or price list and negative prices.
    static SceneData FromJson(const platform::Json& root, const platform::FieldPath& path);
};
