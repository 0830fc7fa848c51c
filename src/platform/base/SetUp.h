#pragma once
#include <stdexcept>
#include <string_view>

namespace platform {

// How the engine meets a part used before the host set it up, everywhere: one error line that
// names the part and what sets it up, then a NotSetUp. The start-up order is at fault, never
// the player's data, so nothing goes on with a stand-in. `assert` stays for our own bugs only.
class NotSetUp : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Logs "<what>: used before it was set up (<setUpBy>)" and throws it as a NotSetUp.
[[noreturn]] void FailNotSetUp(std::string_view what, std::string_view setUpBy);

}  // namespace platform
