#pragma once
#include "platform/base/SetUp.h"

namespace platform {

// The one service of a kind that the game uses, which the host sets at start and clears
// when it goes. A service interface derives from CurrentSlot<itself> and names itself in a
// `static constexpr std::string_view kServiceName` for the not-set-up error.
template <typename T>
class CurrentSlot {
public:
    // The service the host set; none set is a NotSetUp.
    static T& Current() {
        if (current_ == nullptr) FailNotSetUp(T::kServiceName, "the host sets it when the game starts");
        return *current_;
    }
    static void SetCurrent(T* service) { current_ = service; }

protected:
    CurrentSlot() = default;
    ~CurrentSlot() = default;

private:
    static inline T* current_ = nullptr;
};

}  // namespace platform
