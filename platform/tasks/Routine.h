#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace Engine {

// A routine: a C++20 coroutine run on the main thread by a RoutineRunner,
// one step per frame. Inside one, co_await NextFrame{}, WaitSeconds(s),
// WaitSecondsUnscaled(s), WaitUntil(pred), WaitWhile(pred), or another
// Routine (which runs to its end first).
//
//     Engine::Routine Blink(Light& light) {
//         while (true) {
//             light.Toggle();
//             co_await Engine::WaitSeconds(0.5);
//         }
//     }
//     _routines.Start(Blink(light));
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // What the innermost routine of a chain waits for.
    struct Wait {
        enum class Kind { None, NextFrame, Seconds, UnscaledSeconds, Until };
        Kind kind = Kind::None;
        std::int64_t frame = 0;  // frame of the suspension; waits end on a later frame
        double until = 0.0;      // for the two kinds of seconds
        std::function<bool()> predicate;
        bool expected = true;  // WaitUntil waits for true, WaitWhile for false
    };

    struct promise_type {
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept {
            struct ToParent {
                bool await_ready() noexcept { return false; }
                std::coroutine_handle<> await_suspend(Handle self) noexcept {
                    auto& promise = self.promise();
                    if (!promise.parent) return std::noop_coroutine();
                    promise.root->leaf = promise.parent;
                    return promise.parent;
                }
                void await_resume() noexcept {}
            };
            return ToParent{};
        }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }

        Wait wait;
        std::exception_ptr exception;
        promise_type* root = this;  // the outermost routine of the chain
        Handle leaf;                // on the root: the routine to resume next
        Handle parent;              // the routine awaiting this one
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(_handle); }

    // Awaiting a routine runs it inside the awaiting one until it ends;
    // an error it raises comes out of the co_await.
    bool await_ready() const noexcept { return !_handle || _handle.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
        auto& promise = _handle.promise();
        promise.parent = parent;
        promise.root = parent.promise().root;
        promise.root->leaf = _handle;
        return _handle;
    }
    void await_resume() {
        if (_handle && _handle.promise().exception) std::rethrow_exception(_handle.promise().exception);
    }

    // Hands the coroutine over to a runner.
    Handle Release() { return std::exchange(_handle, {}); }

private:
    explicit Routine(Handle handle) : _handle(handle) {}
    void Reset() {
        if (_handle) std::exchange(_handle, {}).destroy();
    }

    Handle _handle;
};

namespace RoutineDetail {
// Frame and clocks are read in the .cpp so this header stays light.
std::int64_t CurrentFrame();
double ScaledNow();
double UnscaledNow();

inline void Suspend(Routine::promise_type& promise, Routine::Wait wait) {
    wait.frame = CurrentFrame();
    promise.root->leaf = Routine::Handle::from_promise(promise);
    promise.wait = std::move(wait);
}
}  // namespace RoutineDetail

// Resumes on the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle self) {
        RoutineDetail::Suspend(self.promise(), {Routine::Wait::Kind::NextFrame, 0, 0.0, {}, true});
    }
    void await_resume() const noexcept {}
};

// Resumes on the first later frame at which Time::time() (scaled) has moved on
// by `seconds`.
struct WaitSeconds {
    explicit WaitSeconds(double seconds) : seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle self) {
        RoutineDetail::Suspend(self.promise(),
                               {Routine::Wait::Kind::Seconds, 0, RoutineDetail::ScaledNow() + seconds, {}, true});
    }
    void await_resume() const noexcept {}
    double seconds;
};

// Like WaitSeconds, on unscaled time (runs on while the game is slowed or paused).
struct WaitSecondsUnscaled {
    explicit WaitSecondsUnscaled(double seconds) : seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle self) {
        RoutineDetail::Suspend(
            self.promise(),
            {Routine::Wait::Kind::UnscaledSeconds, 0, RoutineDetail::UnscaledNow() + seconds, {}, true});
    }
    void await_resume() const noexcept {}
    double seconds;
};

// Goes on at once when the predicate already holds, else checks it once per frame.
//
// g++ 12 destroys a temporary closure in a co_await operand twice. A lambda
// that owns something (a string, a shared_ptr) must therefore be named first:
//     auto ready = [job] { return job->IsSet(); };
//     co_await Engine::WaitUntil(ready);
// Temporaries that own nothing (capturing only this, references or plain
// values) are harmless and accepted as they are.
struct WaitUntil {
    template <class Predicate>
    explicit WaitUntil(Predicate&& predicate) : predicate(std::forward<Predicate>(predicate)) {
        static_assert(std::is_lvalue_reference_v<Predicate> ||
                          std::is_trivially_destructible_v<std::remove_cvref_t<Predicate>>,
                      "name a predicate that owns state before co_await-ing it (see WaitUntil)");
    }
    bool await_ready() const { return predicate() == expected; }
    void await_suspend(Routine::Handle self) {
        RoutineDetail::Suspend(self.promise(), {Routine::Wait::Kind::Until, 0, 0.0, std::move(predicate), expected});
    }
    void await_resume() const noexcept {}
    std::function<bool()> predicate;
    bool expected = true;
};

struct WaitWhile : WaitUntil {
    template <class Predicate>
    explicit WaitWhile(Predicate&& predicate) : WaitUntil(std::forward<Predicate>(predicate)) {
        expected = false;
    }
};

}  // namespace Engine
