#pragma once
// Resumable routines: C++20 coroutines that pause at waits and are resumed by the frame loop.
//
//   Routine Blink() {
//       while (true) {
//           Toggle();
//           co_await WaitForSeconds(0.5f);   // scaled time
//       }
//   }
//   StartCoroutine(Blink());                 // runs up to the first wait inside this call
//
// Waits: `co_await NextFrame()` (or `co_yield nullptr`), WaitForSeconds, WaitForSecondsRealtime, WaitUntil,
// WaitWhile, WaitForFixedUpdate, WaitForEndOfFrame, a CustomYieldInstruction, another started routine's
// handle, or a not yet started Routine (which then runs nested, as a routine of the same owner).
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/routine/RoutineMemory.h"

namespace engine {

class RoutineScheduler;
struct RoutineState;

class CustomYieldInstruction {
public:
    virtual ~CustomYieldInstruction() = default;
    // Checked once a frame, after the frame's updates; the routine resumes when it answers false.
    virtual bool keepWaiting() = 0;
};

// A weak handle to a started routine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> state) : state_(std::move(state)) {}
    bool IsRunning() const;
    bool IsValid() const { return !state_.expired(); }
    explicit operator bool() const { return IsRunning(); }
    bool operator==(const RoutineHandle& other) const { return !state_.owner_before(other.state_) && !other.state_.owner_before(state_); }
    std::shared_ptr<RoutineState> lock() const { return state_.lock(); }

private:
    std::weak_ptr<RoutineState> state_;
};

enum class WaitKind { None, NextFrame, Seconds, SecondsRealtime, Until, While, FixedUpdate, EndOfFrame, Custom, Routine };

struct WaitRequest {
    WaitKind kind = WaitKind::None;
    double seconds = 0.0;
    std::function<bool()> predicate;
    CustomYieldInstruction* custom = nullptr;
    std::shared_ptr<CustomYieldInstruction> ownedCustom;
    std::shared_ptr<RoutineState> routine;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle handle) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
        struct YieldAwaiter;
        YieldAwaiter yield_value(std::nullptr_t) noexcept;
        // Frames come from the routines' own spares (RoutineMemory.h).
        static void* operator new(std::size_t size) { return routine_memory::Take(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { routine_memory::Give(frame, size); }
    };

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

// The awaitable every wait turns into: records the request on the routine and suspends.
struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle handle);
    void await_resume() const noexcept {}
};

struct Routine::promise_type::YieldAwaiter : WaitAwaiter {};

inline Routine::promise_type::YieldAwaiter Routine::promise_type::yield_value(std::nullptr_t) noexcept {
    YieldAwaiter awaiter;
    awaiter.request.kind = WaitKind::NextFrame;
    return awaiter;
}

WaitAwaiter NextFrame();
WaitAwaiter WaitForSeconds(float seconds);
WaitAwaiter WaitForSecondsRealtime(float seconds);
WaitAwaiter WaitUntil(std::function<bool()> predicate);
WaitAwaiter WaitWhile(std::function<bool()> predicate);
WaitAwaiter WaitForFixedUpdate();
WaitAwaiter WaitForEndOfFrame();
WaitAwaiter WaitFor(CustomYieldInstruction& instruction);
WaitAwaiter WaitFor(std::shared_ptr<CustomYieldInstruction> instruction);
WaitAwaiter WaitFor(const RoutineHandle& routine);

// Awaiting a Routine directly starts it nested under the same owner.
struct NestedRoutineAwaiter {
    Routine routine;
    std::shared_ptr<RoutineState> started;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle handle);
    void await_resume() const noexcept {}
};
NestedRoutineAwaiter operator co_await(Routine&& routine);
inline WaitAwaiter operator co_await(const RoutineHandle& handle) { return WaitFor(handle); }
inline WaitAwaiter operator co_await(CustomYieldInstruction& instruction) { return WaitFor(instruction); }

}  // namespace engine
