/*
 * Logs before throwing, so the error line is kept even where a caller catches the exception.
 */
#include "platform/base/SetUp.h"

#include <string>

#include "platform/base/Log.h"

namespace platform {

void FailNotSetUp(std::string_view what, std::string_view setUpBy) {
    const std::string message = fmt::format("{}: used before it was set up ({})", what, setUpBy);
    Log::Error("{}", message);
    throw NotSetUp(message);
}

}  // namespace platform
