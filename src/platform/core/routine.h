#pragma once
// Timed routines as C++20 coroutines:
//
//   Routine Splash::Loading() {
//       co_await wait_seconds(2);
//       world().scenes().load("MainMenu");
//   }
//
// A routine belongs to the behaviour that started it; the world resumes it
// after the frame's updates once its wait is over.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

using RoutineHandle = uint64_t;

// Coroutine frames come from a free list of their own: routines that restart
// every second (the plow zone's ticks) then reuse their memory instead of
// going to the heap each time.
void* routine_frame_allocate(std::size_t size);
void routine_frame_release(void* frame, std::size_t size) noexcept;

enum class WaitKind { none, game_seconds, real_seconds, next_frame, until, routine };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::none;
        double amount = 0;               // seconds for the timed waits
        std::function<bool()> condition; // for wait_until
        std::coroutine_handle<promise_type> child;  // a routine awaited by this one
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        static void* operator new(std::size_t size) { return routine_frame_allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { routine_frame_release(frame, size); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    Handle release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

    // Awaiting a routine runs it as a child; the parent resumes when it ends.
    bool await_ready() const noexcept { return !handle_; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> parent) {
        parent.promise().wait = WaitKind::routine;
        parent.promise().child = release();
    }
    void await_resume() const noexcept {}

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct WaitAwaiter {
    WaitKind kind;
    double amount = 0;
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = kind;
        h.promise().amount = amount;
        h.promise().condition = std::move(condition);
    }
    void await_resume() const noexcept {}
};

// Seconds of game time (slowed by the clock scale).
inline WaitAwaiter wait_seconds(double s) { return {WaitKind::game_seconds, s, {}}; }
// Seconds of real time (the clock scale does not apply).
inline WaitAwaiter wait_real_seconds(double s) { return {WaitKind::real_seconds, s, {}}; }
inline WaitAwaiter next_frame() { return {WaitKind::next_frame, 0, {}}; }
// Resumes on the first frame the condition holds (checked once per frame).
inline WaitAwaiter wait_until(std::function<bool()> condition) {
    return {WaitKind::until, 0, std::move(condition)};
}

}  // namespace engine
