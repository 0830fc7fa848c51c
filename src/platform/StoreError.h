#pragma once
#include <stdexcept>

namespace platform {

// The save could not be opened, checked or set up; what() names the file.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace platform
