/*
 * Holds the current ad service as one pointer for the process: SetCurrent replaces it, and Current
 * returns it or calls FailNotSetUp while it is null.
 */
#include "platform/services/AdMediation.h"

#include "platform/base/SetUp.h"

namespace platform {
namespace {

AdMediation*& CurrentService() {
    static AdMediation* service = nullptr;
    return service;
}

}  // namespace

AdMediation& AdMediation::Current() {
    AdMediation* service = CurrentService();
    if (service == nullptr) FailNotSetUp("AdMediation", "the host sets it when the game starts");
    return *service;
}

void AdMediation::SetCurrent(AdMediation* service) { CurrentService() = service; }

}  // namespace platform
