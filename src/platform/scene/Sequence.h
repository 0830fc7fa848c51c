#pragma once
#include <coroutine>
#include <cstddef>
#include <exception>

namespace platform {

// Awaitable inside a Sequence: resumes on the first step whose scaled clock time is at least
// the time of the co_await plus `seconds`, and never before the next frame.
struct WaitSeconds {
    float seconds;
};

// Awaitable inside a Sequence: resumes on the next frame's step.
struct NextFrame {};

// What a suspended sequence waits for; its runner turns this into a wake-up time.
struct SequenceWait {
    enum class Kind { NextFrame, Seconds };
    Kind kind = Kind::NextFrame;
    float seconds = 0.0f;
};

// A timed sequence: a coroutine that waits with co_await WaitSeconds{s}, co_await NextFrame{}
// or co_await on another Sequence (which then runs to its end first). It only runs under a
// SequenceRunner, which owns and destroys its frame. An exception escaping it terminates.
class Sequence {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // Records the wait on the outermost sequence, then hands control back to the runner.
    struct WaitAwaiter {
        SequenceWait wait;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle frame) const noexcept;
        void await_resume() const noexcept {}
    };

    // Starts a nested sequence at once; the awaiting one goes on when it has ended. The
    // awaited Sequence object owns the nested frame for the length of the co_await.
    struct NestedAwaiter {
        Handle nested;
        bool await_ready() const noexcept { return !nested || nested.done(); }
        std::coroutine_handle<> await_suspend(Handle outer) const noexcept;
        void await_resume() const noexcept {}
    };

    // At its end a nested sequence resumes the one that awaited it; the outermost stops.
    struct EndAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle frame) const noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        Sequence get_return_object() noexcept;
        std::suspend_always initial_suspend() const noexcept { return {}; }
        EndAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        // Game code does not throw; a throw inside a sequence is a bug that stops the game.
        void unhandled_exception() const noexcept { std::terminate(); }
        // Freed frames are kept for the next sequence of their size (main thread only): a
        // busy scene starts sequences every second, and they would be its only allocations there.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        WaitAwaiter await_transform(WaitSeconds delay) const noexcept {
            return {{SequenceWait::Kind::Seconds, delay.seconds}};
        }
        WaitAwaiter await_transform(NextFrame) const noexcept { return {{SequenceWait::Kind::NextFrame, 0.0f}}; }
        NestedAwaiter await_transform(Sequence&& nested) const noexcept { return {nested.handle_}; }

        promise_type* outermost = this;
        std::coroutine_handle<> awaiting;  // the sequence to resume at the end, when nested
        std::coroutine_handle<> current;   // on the outermost: the innermost suspended frame
        SequenceWait wait;                 // on the outermost: what that frame waits for
    };

    Sequence() = default;
    Sequence(Sequence&& other) noexcept;
    Sequence& operator=(Sequence&& other) noexcept;
    ~Sequence();

    // True when there is no body left to run.
    bool Done() const { return !handle_ || handle_.done(); }

private:
    friend class SequenceRunner;
    explicit Sequence(Handle handle) : handle_(handle) {}

    // The frame to resume next and what it waits for.
    std::coroutine_handle<> CurrentFrame() const { return handle_.promise().current; }
    SequenceWait Wait() const { return handle_.promise().wait; }

    Handle handle_;
};

}  // namespace platform
