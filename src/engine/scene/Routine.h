#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//     Routine Ghost::NoCollision() {
//         body->SetNoCollision();
//         co_await WaitForSeconds(reviveNoCollisionTime);  // scaled time: frozen while paused
//         body->SetCollision();
//     }
//     ...
//     RoutineHandle h = StartRoutine(NoCollision());
//
// A routine runs synchronously inside StartRoutine up to its first co_await, then is resumed by the
// scene's frame loop, never in the frame in which it was started. It stops (its frame is destroyed,
// it never resumes) when stopped, or when its owner is disabled, deactivated or destroyed. A routine
// may co_await another Routine: the inner one runs at once and the outer one continues when it ends.
// Write routines as member functions (they may use `this`) or free functions taking values; a lambda
// coroutine must not capture, since the lambda object dies before the routine does.
//
// Where routines resume in a frame (see Scene::Tick): NextFixedStep after each physics step;
// NextFrame, WaitForSeconds and WaitForSecondsRealtime after the frame's Update; EndOfFrame after
// LateUpdate.
#include <coroutine>
#include <cstdint>
#include <utility>

namespace Engine {

class Scene;

namespace Detail {
enum class RoutineWait : uint8_t { None, NextFrame, ScaledSeconds, RealSeconds, EndOfFrame, FixedStep };
}

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        Scene* scene = nullptr;               // set when the routine is started (or nested)
        uint32_t slot = 0;                    // the scene's record of the outermost routine
        std::coroutine_handle<> continuation; // the routine awaiting this one, if nested
        bool failed = false;                  // threw: the whole nest ends

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle) handle.destroy();
            handle = std::exchange(o.handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle) handle.destroy();
    }

    bool Valid() const { return static_cast<bool>(handle); }

    // Nesting: `co_await Other();` inside a routine.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };
    NestedAwaiter operator co_await() const& noexcept { return {handle}; }

    // For the scene: gives up the coroutine frame.
    Handle Release() { return std::exchange(handle, {}); }

private:
    explicit Routine(Handle h) : handle(h) {}
    Handle handle;
};

namespace Detail {
// Records the wait in the scene's routine record; the awaitables below call it.
void SuspendRoutine(Routine::Handle h, RoutineWait wait, double seconds);

struct WaitAwaiter {
    RoutineWait wait;
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { SuspendRoutine(h, wait, seconds); }
    void await_resume() const noexcept {}
};
} // namespace Detail

// Waits `seconds` of scaled time (frozen while the time scale is 0); at least until the next frame.
struct WaitForSeconds : Detail::WaitAwaiter {
    explicit WaitForSeconds(double s) : WaitAwaiter{Detail::RoutineWait::ScaledSeconds, s} {}
};
// Waits `seconds` of real time, whatever the time scale; at least until the next frame.
struct WaitForSecondsRealtime : Detail::WaitAwaiter {
    explicit WaitForSecondsRealtime(double s) : WaitAwaiter{Detail::RoutineWait::RealSeconds, s} {}
};
// Resumes in the next frame, after its Update.
struct NextFrame : Detail::WaitAwaiter {
    NextFrame() : WaitAwaiter{Detail::RoutineWait::NextFrame, 0} {}
};
// Resumes after LateUpdate, before the frame's destroyed objects go.
struct EndOfFrame : Detail::WaitAwaiter {
    EndOfFrame() : WaitAwaiter{Detail::RoutineWait::EndOfFrame, 0} {}
};
// Resumes after the next physics step (FixedUpdate, then the step and its contacts). No step runs
// while the time scale is 0, so this waits for time to run again.
struct NextFixedStep : Detail::WaitAwaiter {
    NextFixedStep() : WaitAwaiter{Detail::RoutineWait::FixedStep, 0} {}
};

// Names a started routine. Reads as not running once the routine has ended or was stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    RoutineHandle(Scene* scene, uint32_t slot, uint32_t generation)
        : scene(scene), slot(slot), generation(generation) {}
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    void Reset() { *this = {}; }
    bool operator==(const RoutineHandle&) const = default;

private:
    friend class Scene;
    Scene* scene = nullptr;
    uint32_t slot = 0;
    uint32_t generation = 0;
};

} // namespace Engine
