#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace platform {

// Work handed to the main thread from other threads; the engine runs it between frames.
class MainThreadQueue {
public:
    // Any thread.
    static void Post(std::function<void()> work);
    // Main thread: runs everything posted so far, in order.
    static void RunPending();
    // Called after every Post, on the posting thread, so that a host asleep until input steps
    // again (none: nothing is called). It must be safe to call from any thread.
    static void SetWakeUp(std::function<void()> wakeUp);
};

}  // namespace platform
