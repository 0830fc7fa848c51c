#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/DeferredList.h"
#include "platform/scene/FrameClock.h"
#include "platform/scene/Sequence.h"

namespace platform {

// Timed sequences started and stopped by name, each owned by a component id. The clock
// given at construction dates every wait.
class SequenceRunner {
public:
    explicit SequenceRunner(const FrameClock& clock);

    // Runs the body at once up to its first wait. Several may run under one name.
    void Start(uint64_t owner, std::string name, Sequence sequence);
    // Destroys every running sequence of that owner and name. A sequence that stops itself
    // goes on to its next wait and is destroyed there.
    void Stop(uint64_t owner, std::string_view name);
    void StopAll(uint64_t owner);
    // Destroys every running sequence, whoever owns it.
    void Clear();
    bool IsRunning(uint64_t owner, std::string_view name) const;

    // Resumes the sequences whose wait is over. Sequences started meanwhile wait for a
    // later step; sequences stopped meanwhile are not resumed.
    void Step(const FrameClock& clock);
    size_t RunningCount() const;

private:
    struct Running {
        uint64_t owner;
        std::string name;
        Sequence sequence;
        SequenceWait::Kind waitKind = SequenceWait::Kind::NextFrame;
        double wakeTime = 0.0;
        uint64_t waitFrame = 0;
        bool live = true;
        bool resuming = false;
    };

    bool IsDue(const Running& running) const;
    void Resume(size_t index);
    void End(Running& running);
    template <typename Match>
    void StopMatching(Match match);

    const FrameClock& clock_;
    // Bodies start and stop sequences while it is walked; entries are reached by index, as
    // one waiting to join moves when another is started.
    DeferredList<Running> running_;
};

}  // namespace platform
