#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/DeferredList.h"
#include "platform/scene/FrameClock.h"

namespace platform {

// Delayed calls on the scaled game clock, each owned by a component id and named so it can
// be cancelled. The clock given at construction dates every call added.
class Scheduler {
public:
    explicit Scheduler(const FrameClock& clock);

    // Calls `call` once the clock's time reaches now + delaySeconds.
    void Add(uint64_t owner, std::string name, float delaySeconds, std::function<void()> call);
    // Drops every pending call of that owner with that name.
    void Cancel(uint64_t owner, std::string_view name);
    void CancelAll(uint64_t owner);
    // Drops every pending call, whoever owns it.
    void Clear();
    bool IsPending(uint64_t owner, std::string_view name) const;

    // Runs the calls now due, earliest first, ties in the order added. Calls added meanwhile
    // (even with no delay) wait for a later Run; a call cancelled meanwhile does not run. A
    // call that throws has run; the others stay as they are.
    void Run(const FrameClock& clock);
    size_t PendingCount() const;
    // The clock time the earliest pending call is due at; none while nothing is pending.
    // Asked between steps, while no call runs.
    std::optional<double> NextDueTime();

private:
    struct DelayedCall {
        uint64_t owner;
        std::string name;
        double dueTime;
        std::function<void()> call;
        bool live = true;  // not yet run nor cancelled
    };
    struct EarlierDue {
        bool operator()(const DelayedCall& a, const DelayedCall& b) const { return a.dueTime < b.dueTime; }
    };

    template <typename Match>
    void Drop(Match match);

    const FrameClock& clock_;
    DeferredList<DelayedCall, EarlierDue> calls_;
};

}  // namespace platform
