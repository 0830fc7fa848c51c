/*
 * Keeps one shared pointer per service type: SetCurrent stores it, and Current hands it back as a
 * reference, so it must be set before the first use.
 */
#include "platform/services/RemoteConfig.h"

#include "platform/base/SetUp.h"

namespace platform {
namespace {

template <typename Service>
Service*& CurrentService() {
    // The template gives RemoteConfig and Analytics separate statics, so setting one leaves the
    // other alone.
    static Service* service = nullptr;
    return service;
}

template <typename Service>
Service& Require(const char* what) {
    Service* service = CurrentService<Service>();
    if (service == nullptr) FailNotSetUp(what, "the host sets it when the game starts");
    return *service;
}

}  // namespace

RemoteConfig& RemoteConfig::Current() { return Require<RemoteConfig>("RemoteConfig"); }
void RemoteConfig::SetCurrent(RemoteConfig* service) { CurrentService<RemoteConfig>() = service; }

Analytics& Analytics::Current() { return Require<Analytics>("Analytics"); }
void Analytics::SetCurrent(Analytics* service) { CurrentService<Analytics>() = service; }

}  // namespace platform
