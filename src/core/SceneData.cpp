/*
 * Fills a SceneData from a JSON object and then checks it. The six fields are read first, and the
 * two number lists are tested after that, so a failed check can name the list or the entry by its
 * path in the data.
 */
#include "core/SceneData.h"

namespace {

void RequireNotEmpty(const std::vector<int32_t>& list, const platform::FieldPath& listPath) {
    if (list.empty()) {
        listPath.Fail("must hold at least one entry");
    }
}

}  // namespace

SceneData SceneData::FromJson(const platform::Json& root, const platform::FieldPath& path) {
    platform::RequireObject(root, path);
    SceneData data;
    platform::ReadField(root, "LevelCoinDatainfo", data.LevelCoinDatainfo, path);
    platform::ReadField(root, "ShopPDCoinDatainfo", data.ShopPDCoinDatainfo, path);
    platform::ReadField(root, "shopPersonT", data.shopPersonT, path);
    platform::ReadField(root, "shopPersonF", data.shopPersonF, path);
    platform::ReadField(root, "shopDinosaurT", data.shopDinosaurT, path);
    platform::ReadField(root, "shopDinosaurF", data.shopDinosaurF, path);
    RequireNotEmpty(data.LevelCoinDatainfo, path.Key("LevelCoinDatainfo"));
    const platform::FieldPath pricesPath = path.Key("ShopPDCoinDatainfo");
    RequireNotEmpty(data.ShopPDCoinDatainfo, pricesPath);
    // Zero passes as a price. With the prices 100, 0, -5 the check fails at index 2, and the
    // message carries "got -5".
    for (size_t i = 0; i < data.ShopPDCoinDatainfo.size(); ++i) {
        if (data.ShopPDCoinDatainfo[i] < 0) {
            pricesPath.Index(i).Fail("a price must not be negative (got " + std::to_string(data.ShopPDCoinDatainfo[i]) +
                                     ")");
        }
    }
    return data;
}
