// Serves any text as the remote value "advertisement": the read publishes a list of finite
// probabilities or keeps the list in force.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ads/RemoteConfigManager.h"
#include "core/VellGameManager.h"
#include "hostile/ServedRemoteValue.h"
#include "platform/base/Log.h"
#include "platform/data/Resources.h"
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
    // The game manager of the shipped data holds the list in force.
    platform::Resources::SetRoot(REX_ASSETS);
    VellGameManager::Instance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Service().value.assign(reinterpret_cast<const char*>(data), size);
    platform::Log::Clear();
    RemoteConfigManager::Instance().GetDate();
    for (const RemoteConfigData& entry : VellGameManager::Instance().AdvertisementData.InForce()->remoteConfigDatas) {
        if (!std::isfinite(entry.gailv_android) || !std::isfinite(entry.gailv_ios)) std::abort();
    }
    return 0;
}
