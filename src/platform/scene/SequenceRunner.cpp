/*
 * Runs coroutine sequences across frames. Start adds an entry and resumes it at once; Resume runs
 * the body up to its next wait and records when that wait ends, and Step resumes the entries whose
 * wait IsDue finds over. Stopping marks an entry dead and ends it on the spot, unless its body is
 * the one running.
 */
#include "platform/scene/SequenceRunner.h"

#include <cassert>

namespace platform {

SequenceRunner::SequenceRunner(const FrameClock& clock) : clock_(clock) {}

void SequenceRunner::Start(uint64_t owner, std::string name, Sequence sequence) {
    // Nothing is left to resume here, and resuming a finished coroutine is undefined.
    if (sequence.Done()) {
        return;
    }
    const size_t index = running_.Add({owner, std::move(name), std::move(sequence)});
    running_.During([&] { Resume(index); });
}

void SequenceRunner::Stop(uint64_t owner, std::string_view name) {
    StopMatching([&](const Running& running) { return running.owner == owner && running.name == name; });
}

void SequenceRunner::StopAll(uint64_t owner) {
    StopMatching([&](const Running& running) { return running.owner == owner; });
}

bool SequenceRunner::IsRunning(uint64_t owner, std::string_view name) const {
    return running_.AnyLive([&](const Running& running) { return running.owner == owner && running.name == name; });
}

size_t SequenceRunner::RunningCount() const { return running_.LiveCount(); }

void SequenceRunner::Step([[maybe_unused]] const FrameClock& clock) {
    assert(&clock == &clock_ && "a runner steps on the clock that dates its waits");
    running_.Walk([&](const Running& running, size_t index) {
        if (IsDue(running)) Resume(index);
    });
}

bool SequenceRunner::IsDue(const Running& running) const {
    // A wait made in frame 10 is due in frame 11 at the earliest, even one of zero seconds.
    if (clock_.FrameCount() <= running.waitFrame) {
        return false;
    }
    return running.waitKind == SequenceWait::Kind::NextFrame || clock_.PreciseTime() >= running.wakeTime;
}

void SequenceRunner::Resume(size_t index) {
    running_.At(index).resuming = true;
    running_.At(index).sequence.CurrentFrame().resume();
    // Looked up afresh, as the body may have started sequences and so moved the entry.
    Running& resumed = running_.At(index);
    resumed.resuming = false;
    // The entry is no longer live when the body stopped itself during this resume.
    if (!resumed.live || resumed.sequence.Done()) {
        End(resumed);
        return;
    }
    const SequenceWait wait = resumed.sequence.Wait();
    resumed.waitKind = wait.kind;
    // Counted from this resume, not from the previous wakeTime: a body due at 2.5 but resumed at
    // 2.51 that waits 0.5 seconds wakes at 3.01.
    resumed.wakeTime = clock_.PreciseTime() + wait.seconds;
    resumed.waitFrame = clock_.FrameCount();
}

void SequenceRunner::End(Running& running) {
    running.live = false;
    // Moved out first: destroying the frame may start or stop sequences, which can move the entry.
    const Sequence ended = std::move(running.sequence);
}

void SequenceRunner::Clear() {
    StopMatching([](const Running&) { return true; });
}

template <typename Match>
void SequenceRunner::StopMatching(Match match) {
    running_.Walk([&](Running& running) {
        if (!match(running)) {
            return;
        }
        running.live = false;
        // A sequence stopped from its own body cannot be destroyed under itself: Resume ends it.
        if (!running.resuming) {
            End(running);
        }
    });
}

}  // namespace platform
