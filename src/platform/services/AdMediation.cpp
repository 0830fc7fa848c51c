#include "platform/services/AdMediation.h"

#include <stdexcept>

namespace platform {
namespace {

AdMediation*& CurrentService() {
    static AdMediation* service = nullptr;
    return service;
}

}  // namespace

AdMediation& AdMediation::Current() {
    AdMediation* service = CurrentService();
    if (service == nullptr) throw std::logic_error("AdMediation::Current: the host has set no ad-mediation service");
    return *service;
}

void AdMediation::SetCurrent(AdMediation* service) { CurrentService() = service; }

}  // namespace platform
