#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/base/CurrentSlot.h"

namespace platform {

// The remote-configuration service: values by key, fetched from a server and activated.
// Completions run on the main thread. The host sets the current one at start.
class RemoteConfig : public CurrentSlot<RemoteConfig> {
public:
    static constexpr std::string_view kServiceName = "RemoteConfig";

    enum class FetchOutcome { Cancelled, Faulted, Completed };
    enum class LastFetchStatus { Success = 0, Failure = 1, Pending = 2 };
    enum class FetchFailureReason { Invalid = 0, Throttled = 1, Error = 2 };
    struct FetchInfo {
        LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
        FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
        int64_t throttledEndTime = 0;  // seconds since the epoch
        int64_t fetchTime = 0;         // seconds since the epoch; 0 before the first fetch
    };

    // Why a fetched value may not become active, or "" when it may. May run on any thread.
    using ValueCheck = std::function<std::string(const std::string& key, const std::string& value)>;

    virtual ~RemoteConfig() = default;
    virtual void SetDefaults(const std::map<std::string, std::string>& defaults) = 0;
    // From now on an answer with a value that fails `check` is refused whole: never active, never
    // kept. Active values that fail it are dropped at once.
    virtual void SetValueCheck(ValueCheck check) = 0;
    // The active value: the last activated fetched value, else the default, else "".
    virtual std::string GetValue(const std::string& key) const = 0;
    // Asks the server (cache expiration zero); `done` runs on the main thread.
    virtual void Fetch(std::function<void(FetchOutcome)> done) = 0;
    virtual FetchInfo Info() const = 0;
    // Makes the fetched values active (and keeps them for the next run); `done` on the main thread.
    virtual void FetchAndActivate(std::function<void(FetchOutcome)> done) = 0;
};

}  // namespace platform
