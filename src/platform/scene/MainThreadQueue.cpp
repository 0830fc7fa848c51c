#include "platform/scene/MainThreadQueue.h"

#include <utility>

namespace platform {
namespace {

std::mutex& QueueMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<std::function<void()>>& Queue() {
    static std::vector<std::function<void()>> queue;
    return queue;
}

std::function<void()>& WakeUp() {
    static std::function<void()> wakeUp;
    return wakeUp;
}

}  // namespace

// The wake-up is called under the lock, so that a host clearing it is not called after.
void MainThreadQueue::Post(std::function<void()> work) {
    const std::lock_guard lock(QueueMutex());
    Queue().push_back(std::move(work));
    if (WakeUp()) WakeUp()();
}

void MainThreadQueue::SetWakeUp(std::function<void()> wakeUp) {
    const std::lock_guard lock(QueueMutex());
    WakeUp() = std::move(wakeUp);
}

void MainThreadQueue::RunPending() {
    std::vector<std::function<void()>> running;
    {
        const std::lock_guard lock(QueueMutex());
        if (Queue().empty()) return;
        running.swap(Queue());
    }
    // Work posted while these run waits for the next call.
    for (auto& work : running) work();
}

}  // namespace platform
