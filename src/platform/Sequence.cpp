/*
 * Chains nested coroutines so that they can be driven through the outermost one. Its promise
 * records the frame to resume next and the wait that frame asked for; entering a nested sequence
 * moves that record inwards, and finishing one moves it back out.
 */
#include "platform/Sequence.h"

#include <utility>

namespace platform {

void Sequence::WaitAwaiter::await_suspend(Handle frame) const noexcept {
    promise_type& outermost = *frame.promise().outermost;
    outermost.wait = wait;
    outermost.current = frame;
}

std::coroutine_handle<> Sequence::NestedAwaiter::await_suspend(Handle outer) const noexcept {
    promise_type& inner = nested.promise();
    inner.outermost = outer.promise().outermost;
    inner.awaiting = outer;
    inner.outermost->current = nested;
    // Returning the handle switches frames without a nested resume call, so deep nesting does not
    // pile up on the stack.
    return nested;
}

std::coroutine_handle<> Sequence::EndAwaiter::await_suspend(Handle frame) const noexcept {
    const promise_type& ending = frame.promise();
    // With no frame awaiting it, the outermost sequence has ended, and control returns to whoever
    // resumed it.
    if (!ending.awaiting) {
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
