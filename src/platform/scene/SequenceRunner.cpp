#include "platform/scene/SequenceRunner.h"

#include <algorithm>
#include <cassert>

namespace platform {

SequenceRunner::SequenceRunner(const FrameClock& clock) : clock_(clock) {}

void SequenceRunner::Start(uint64_t owner, std::string name, Sequence sequence) {
    if (sequence.Done()) {
        return;
    }
    running_.push_back({owner, std::move(name), std::move(sequence)});
    ++busy_;
    Resume(running_.size() - 1);
    --busy_;
    RemoveEnded();
}

void SequenceRunner::Stop(uint64_t owner, std::string_view name) {
    StopMatching([&](const Running& running) { return running.owner == owner && running.name == name; });
}

void SequenceRunner::StopAll(uint64_t owner) {
    StopMatching([&](const Running& running) { return running.owner == owner; });
}

bool SequenceRunner::IsRunning(uint64_t owner, std::string_view name) const {
    return std::any_of(running_.begin(), running_.end(), [&](const Running& running) {
        return running.live && running.owner == owner && running.name == name;
    });
}

size_t SequenceRunner::RunningCount() const {
    return static_cast<size_t>(
        std::count_if(running_.begin(), running_.end(), [](const Running& running) { return running.live; }));
}

void SequenceRunner::Step([[maybe_unused]] const FrameClock& clock) {
    assert(&clock == &clock_ && "a runner steps on the clock that dates its waits");
    ++busy_;
    // Entries are reached by index: bodies may start sequences, which grows the list.
    const size_t count = running_.size();
    for (size_t i = 0; i < count; ++i) {
        if (running_[i].live && IsDue(running_[i])) {
            Resume(i);
        }
    }
    --busy_;
    RemoveEnded();
}

bool SequenceRunner::IsDue(const Running& running) const {
    if (clock_.FrameCount() <= running.waitFrame) {
        return false;
    }
    return running.waitKind == SequenceWait::Kind::NextFrame || clock_.PreciseTime() >= running.wakeTime;
}

void SequenceRunner::Resume(size_t index) {
    running_[index].resuming = true;
    running_[index].sequence.CurrentFrame().resume();
    Running& resumed = running_[index];
    resumed.resuming = false;
    if (!resumed.live || resumed.sequence.Done()) {
        End(index);
        return;
    }
    const SequenceWait wait = resumed.sequence.Wait();
    resumed.waitKind = wait.kind;
    resumed.wakeTime = clock_.PreciseTime() + wait.seconds;
    resumed.waitFrame = clock_.FrameCount();
}

void SequenceRunner::End(size_t index) {
    running_[index].live = false;
    // Moved out first: destroying the frame may start or stop sequences, which moves the list.
    const Sequence ended = std::move(running_[index].sequence);
}

template <typename Match>
void SequenceRunner::StopMatching(Match match) {
    ++busy_;
    const size_t count = running_.size();
    for (size_t i = 0; i < count; ++i) {
        if (!running_[i].live || !match(running_[i])) {
            continue;
        }
        running_[i].live = false;
        // A sequence stopped from its own body cannot be destroyed under itself: Resume ends it.
        if (!running_[i].resuming) {
            End(i);
        }
    }
    --busy_;
    RemoveEnded();
}

void SequenceRunner::RemoveEnded() {
    if (busy_ == 0) {
        std::erase_if(running_, [](const Running& running) { return !running.live; });
    }
}

}  // namespace platform
