// Feeds any text to the ad-unit table conversion: bad rows are logged and left out, and every
// record kept has its sources in strictly ascending, non-negative order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ads/AdsData.h"
#include "platform/base/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::Log::Clear();
    for (const AdsInfo& placement : AdsData::ReadTable(AdsData::AndroidTablePath, text)) {
        int32_t previous = -1;
        for (const AdsIDJson& source : placement.AdsIDJsons) {
            if (source.ad_order <= previous) std::abort();
            previous = source.ad_order;
        }
    }
    return 0;
}
