/*
 * Holds delayed calls ordered by due time and runs them on scaled time. Cancelling only clears a
 * call's live flag, so it can be done from inside a running call. The clock is held by reference
 * and must outlive the scheduler.
 */
#include "platform/scene/Scheduler.h"

#include <cassert>

namespace platform {

Scheduler::Scheduler(const FrameClock& clock) : clock_(clock) {}

void Scheduler::Add(uint64_t owner, std::string name, float delaySeconds, std::function<void()> call) {
    // At clock time 10 a delay of 0.5 is due at 10.5; at time scale 0.5 that is one unscaled
    // second away, and at 0 it never comes nearer.
    calls_.Add({owner, std::move(name), clock_.PreciseTime() + delaySeconds, std::move(call)});
}

template <typename Match>
void Scheduler::Drop(Match match) {
    calls_.Walk([&](DelayedCall& call) {
        if (match(call)) call.live = false;
    });
}

void Scheduler::Cancel(uint64_t owner, std::string_view name) {
    Drop([&](const DelayedCall& call) { return call.owner == owner && call.name == name; });
}

void Scheduler::Clear() {
    Drop([](const DelayedCall&) { return true; });
}

void Scheduler::CancelAll(uint64_t owner) {
    Drop([&](const DelayedCall& call) { return call.owner == owner; });
}

bool Scheduler::IsPending(uint64_t owner, std::string_view name) const {
    return calls_.AnyLive([&](const DelayedCall& call) { return call.owner == owner && call.name == name; });
}

size_t Scheduler::PendingCount() const { return calls_.LiveCount(); }

std::optional<double> Scheduler::NextDueTime() {
    // Kept earliest first, so the first live call is the one.
    std::optional<double> due;
    calls_.Walk([&](const DelayedCall& call) {
        due = call.dueTime;
        return false;
    });
    return due;
}

void Scheduler::Run(const FrameClock& clock) {
    assert(&clock == &clock_ && "a scheduler runs on the clock that dates its calls");
    const double now = clock.PreciseTime();
    calls_.Walk([now](DelayedCall& due) {
        // A call due exactly now runs. The order is earliest first, so the first one still in the
        // future ends the walk.
        if (due.dueTime > now) return false;
        due.live = false;
        // Moved out first: the call may add others, which can move its entry.
        const std::function<void()> call = std::move(due.call);
        call();
        return true;
    });
}

}  // namespace platform
