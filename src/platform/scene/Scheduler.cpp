#include "platform/scene/Scheduler.h"

#include <algorithm>
#include <cassert>

namespace platform {

Scheduler::Scheduler(const FrameClock& clock) : clock_(clock) {}

void Scheduler::Add(uint64_t owner, std::string name, float delaySeconds, std::function<void()> call) {
    DelayedCall delayed{owner, std::move(name), clock_.PreciseTime() + delaySeconds, std::move(call), true};
    if (running_) {
        addedWhileRunning_.push_back(std::move(delayed));
    } else {
        Insert(std::move(delayed));
    }
}

void Scheduler::Insert(DelayedCall call) {
    const auto later = std::upper_bound(calls_.begin(), calls_.end(), call.dueTime,
        [](double due, const DelayedCall& other) { return due < other.dueTime; });
    calls_.insert(later, std::move(call));
}

template <typename Match>
void Scheduler::Drop(Match match) {
    for (auto* list : {&calls_, &addedWhileRunning_}) {
        for (DelayedCall& call : *list) {
            if (match(call)) {
                call.pending = false;
            }
        }
    }
    // While running, the lists stay as they are; Run removes what was dropped.
    if (!running_) {
        std::erase_if(calls_, [](const DelayedCall& call) { return !call.pending; });
    }
}

void Scheduler::Cancel(uint64_t owner, std::string_view name) {
    Drop([&](const DelayedCall& call) { return call.owner == owner && call.name == name; });
}

void Scheduler::CancelAll(uint64_t owner) {
    Drop([&](const DelayedCall& call) { return call.owner == owner; });
}

bool Scheduler::IsPending(uint64_t owner, std::string_view name) const {
    const auto matches = [&](const DelayedCall& call) {
        return call.pending && call.owner == owner && call.name == name;
    };
    return std::any_of(calls_.begin(), calls_.end(), matches) ||
           std::any_of(addedWhileRunning_.begin(), addedWhileRunning_.end(), matches);
}

size_t Scheduler::PendingCount() const {
    const auto pending = [](const DelayedCall& call) { return call.pending; };
    return static_cast<size_t>(std::count_if(calls_.begin(), calls_.end(), pending) +
                               std::count_if(addedWhileRunning_.begin(), addedWhileRunning_.end(), pending));
}

void Scheduler::Run(const FrameClock& clock) {
    assert(&clock == &clock_ && "a scheduler runs on the clock that dates its calls");
    assert(!running_ && "Run is not re-entrant");
    running_ = true;
    const double now = clock.PreciseTime();
    // calls_ keeps its size during the walk: additions wait in addedWhileRunning_.
    for (size_t i = 0; i < calls_.size() && calls_[i].dueTime <= now; ++i) {
        if (!calls_[i].pending) {
            continue;
        }
        calls_[i].pending = false;
        const std::function<void()> call = std::move(calls_[i].call);
        call();
    }
    running_ = false;
    std::erase_if(calls_, [](const DelayedCall& call) { return !call.pending; });
    for (DelayedCall& added : addedWhileRunning_) {
        if (added.pending) {
            Insert(std::move(added));
        }
    }
    addedWhileRunning_.clear();
}

}  // namespace platform
