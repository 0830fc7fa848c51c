#include "platform/base/SetUp.h"

#include <string>

#include "platform/base/Log.h"

namespace platform {

void FailNotSetUp(std::string_view what, std::string_view setUpBy) {
    const std::string message = std::string(what) + ": used before it was set up (" + std::string(setUpBy) + ")";
    Log::Error(message);
    throw NotSetUp(message);
}

}  // namespace platform
