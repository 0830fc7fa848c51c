// Feeds any text to the unit-catalogue loader: it must map it or refuse it with a DataError.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/GameData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        GameData::LoadPDItemData(GameData::PDItemDataPath, text);
    } catch (const platform::DataError&) {
    }
    return 0;
}
