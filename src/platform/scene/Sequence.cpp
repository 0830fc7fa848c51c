/*
 * Links nested coroutines into one chain that can be stepped through its outermost sequence. The
 * outermost promise holds the innermost suspended frame and its wait; awaiting a nested sequence
 * moves that mark inward, and ending one moves it back out. Frame memory is recycled through free
 * lists by size, without a lock.
 */
#include "platform/scene/Sequence.h"

#include <array>
#include <new>
#include <utility>
#include <vector>

namespace platform {
namespace {

// Frames are kept by size in steps of this many bytes, up to kKeptClasses steps.
constexpr std::size_t kFrameStep = 64;
constexpr std::size_t kKeptClasses = 16;

using FreeFrames = std::array<std::vector<void*>, kKeptClasses>;

// Never destroyed: frames may still be freed during static teardown.
FreeFrames& Free() {
    static auto* free = new FreeFrames();
    return *free;
}

// Sizes 1 to 64 give class 0, 65 gives 1 and 1024 gives 15; from 1025 on, a frame is not kept.
std::size_t SizeClass(std::size_t size) { return (size + kFrameStep - 1) / kFrameStep - 1; }

}  // namespace

void* Sequence::promise_type::operator new(std::size_t size) {
    const std::size_t sizeClass = SizeClass(size);
    if (sizeClass >= kKeptClasses) return ::operator new(size);
    std::vector<void*>& kept = Free()[sizeClass];
    // The whole class size is allocated, not just what was asked, so that the block later fits any
    // frame of its class.
    if (kept.empty()) return ::operator new((sizeClass + 1) * kFrameStep);
    void* frame = kept.back();
    kept.pop_back();
    return frame;
}

void Sequence::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t sizeClass = SizeClass(size);
    if (sizeClass >= kKeptClasses) {
        ::operator delete(frame);
        return;
    }
    Free()[sizeClass].push_back(frame);
}

void Sequence::WaitAwaiter::await_suspend(Handle frame) const noexcept {
    promise_type& outermost = *frame.promise().outermost;
    outermost.wait = wait;
    outermost.current = frame;
}

std::coroutine_handle<> Sequence::NestedAwaiter::await_suspend(Handle outer) const noexcept {
    promise_type& inner = nested.promise();
    // Must be set before current is written through it. Copying the outer sequence's pointer makes
    // a chain of any depth report to the same promise.
    inner.outermost = outer.promise().outermost;
    inner.awaiting = outer;
    inner.outermost->current = nested;
    return nested;
}

std::coroutine_handle<> Sequence::EndAwaiter::await_suspend(Handle frame) const noexcept {
    const promise_type& ending = frame.promise();
    if (!ending.awaiting) {
        // The outermost has nobody to resume, so control returns to whoever resumed the chain; the
        // frame stays suspended at its end until its Sequence destroys it.
        return std::noop_coroutine();
    }
    ending.outermost->current = ending.awaiting;
    return ending.awaiting;
}

Sequence Sequence::promise_type::get_return_object() noexcept {
    current = Handle::from_promise(*this);
    return Sequence(Handle::from_promise(*this));
}

Sequence::Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}

Sequence& Sequence::operator=(Sequence&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle_) {
        handle_.destroy();
    }
}

}  // namespace platform
