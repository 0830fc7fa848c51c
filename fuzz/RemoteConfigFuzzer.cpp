// Serves any text as the remote value "advertisement": the read publishes a list of finite
// probabilities or keeps the list in force.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ads/FireBaseAnalyticsProvider.h"
#include "ads/RemoteConfigManager.h"
#include "hostile/ServedRemoteValue.h"
#include "platform/base/Log.h"
#include "platform/services/RemoteConfig.h"

namespace {

ServedRemoteValue& Service() {
    static ServedRemoteValue service;
    return service;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::SetEcho(false);
    platform::RemoteConfig::SetCurrent(&Service());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Service().value.assign(reinterpret_cast<const char*>(data), size);
    platform::Log::Clear();
    RemoteConfigManager::Instance().GetDate();
    for (const RemoteConfigData& entry : FireBaseAnalyticsProvider::CurrentList()->remoteConfigDatas) {
        if (!std::isfinite(entry.gailv_android) || !std::isfinite(entry.gailv_ios)) std::abort();
    }
    return 0;
}
