// Takes any bytes as the body of a remote-config answer, as the client does once the transfer
// is over: a taken answer holds no value over the limit, its kept text reads back as the same
// values within the limit of a kept text, and its "advertisement" reads as a list of finite
// probabilities, so nothing kept for the next launch is refused when it is read.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ads/RemoteConfigManager.h"
#include "core/VellGameManager.h"
#include "hostile/ServedRemoteValue.h"
#include "platform/base/Log.h"
#include "platform/data/Resources.h"
#include "platform/services/HttpRemoteConfig.h"

namespace {

using platform::HttpRemoteConfig;

ServedRemoteValue& Service() {
    static ServedRemoteValue service;
    return service;
}

void ReadsAsAList(const std::string& value) {
    Service().value = value;
    platform::Log::Clear();
    const auto before = VellGameManager::Instance().AdvertisementData.InForce();
    RemoteConfigManager::Instance().GetDate();
    if (VellGameManager::Instance().AdvertisementData.InForce() == before) std::abort();  // the read kept the old list
    for (const RemoteConfigData& entry : VellGameManager::Instance().AdvertisementData.InForce()->remoteConfigDatas) {
        if (!std::isfinite(entry.gailv_android) || !std::isfinite(entry.gailv_ios)) std::abort();
    }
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
    // The transfer stops a longer body before it is read.
    if (size > HttpRemoteConfig::kMaxAnswerBytes) return 0;
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const HttpRemoteConfig::Answer answer = HttpRemoteConfig::ReadAnswer(body, RemoteConfigManager::CheckValue);
    if (!answer.refusal.empty()) {
        if (!answer.values.empty() || !answer.stored.empty()) std::abort();
        return 0;
    }
    for (const auto& [key, value] : answer.values) {
        if (value.size() > HttpRemoteConfig::kMaxValueBytes) std::abort();
        if (key == RemoteConfigManager::Key) ReadsAsAList(value);
    }
    if (answer.stored.size() > HttpRemoteConfig::kMaxAnswerBytes) std::abort();
    const HttpRemoteConfig::Answer kept = HttpRemoteConfig::ReadAnswer(answer.stored, RemoteConfigManager::CheckValue);
    if (!kept.refusal.empty() || kept.values != answer.values) std::abort();
    return 0;
}
