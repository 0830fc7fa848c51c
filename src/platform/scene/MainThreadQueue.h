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
};

}  // namespace platform
