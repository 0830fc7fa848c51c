#include "platform/services/RemoteConfig.h"

#include <stdexcept>

namespace platform {
namespace {

template <typename Service>
Service*& CurrentService() {
    static Service* service = nullptr;
    return service;
}

template <typename Service>
Service& Require(const char* what) {
    Service* service = CurrentService<Service>();
    if (service == nullptr) throw std::logic_error(std::string(what) + ": the host has set no service");
    return *service;
}

}  // namespace

RemoteConfig& RemoteConfig::Current() { return Require<RemoteConfig>("RemoteConfig::Current"); }
void RemoteConfig::SetCurrent(RemoteConfig* service) { CurrentService<RemoteConfig>() = service; }

Analytics& Analytics::Current() { return Require<Analytics>("Analytics::Current"); }
void Analytics::SetCurrent(Analytics* service) { CurrentService<Analytics>() = service; }

}  // namespace platform
