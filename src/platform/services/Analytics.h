#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/CurrentSlot.h"

namespace platform {

// The analytics service. The host sets the current one at start.
class Analytics : public CurrentSlot<Analytics> {
public:
    static constexpr std::string_view kServiceName = "Analytics";

    enum class DependencyStatus { Available = 0, UnavailableOther = 1 };
    virtual ~Analytics() = default;
    // Checks and fixes the dependencies; `done` may run on a worker thread.
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
    // Checks the dependencies and waits for the answer.
    virtual DependencyStatus CheckDependencies() = 0;
    virtual void LogEvent(const std::string& name, const std::string& parameter, const std::string& value) = 0;
};

}  // namespace platform
