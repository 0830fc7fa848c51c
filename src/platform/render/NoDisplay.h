#pragma once
#include <stdexcept>

namespace platform {

// Nothing to draw into: no window or renderer could be made (no display, or a video driver
// that refuses). Hosts catch it by kind, to say so and point to the headless run.
class NoDisplay : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace platform
