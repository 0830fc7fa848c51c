// Feeds any text to the script parser: it must read it whole or refuse it with a ScriptError.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        Script::Parse("fuzz.rexs", text);
    } catch (const ScriptError&) {
    }
    return 0;
}
