#pragma once
// Timed sequences as C++20 coroutines. A component starts one with startCoroutine(); it runs
// at once up to its first co_await, then resumes in the frame loop (after update; waitFixed
// after the fixed step). It stops when its component is removed or its object deactivated.
//
//   Coroutine Countdown() {
//       co_await wait(1.0f);        // scaled seconds: never resumes at time scale 0
//       co_await waitUnscaled(1.0f);
//       co_await nextFrame();
//       co_await waitFixed();
//   }

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace kv {

enum class WaitKind : std::uint8_t { None, Seconds, UnscaledSeconds, NextFrame, FixedStep, Until };

struct WaitRequest {
    WaitKind kind = WaitKind::None;
    float seconds = 0;
    std::function<bool()> until;
};

class Coroutine {
public:
    struct promise_type {
        WaitRequest wait;
        Coroutine get_return_object() { return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : h_(h) {}
    Coroutine(Coroutine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Coroutine& operator=(Coroutine&& o) noexcept {
        if (this != &o) {
            destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine() { destroy(); }

    bool valid() const { return static_cast<bool>(h_); }
    Handle release() { return std::exchange(h_, {}); }

private:
    void destroy() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) noexcept { h.promise().wait = std::move(request); }
    void await_resume() const noexcept {}
};

inline WaitAwaiter wait(float seconds) { return {{WaitKind::Seconds, seconds, {}}}; }
inline WaitAwaiter waitUnscaled(float seconds) { return {{WaitKind::UnscaledSeconds, seconds, {}}}; }
inline WaitAwaiter nextFrame() { return {{WaitKind::NextFrame, 0, {}}}; }
inline WaitAwaiter waitFixed() { return {{WaitKind::FixedStep, 0, {}}}; }
// Resumes in the first coroutine pass in which `pred` holds.
inline WaitAwaiter waitUntil(std::function<bool()> pred) { return {{WaitKind::Until, 0, std::move(pred)}}; }

// Identifies a running coroutine so it can be stopped.
struct CoroutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const CoroutineId&) const = default;
};

} // namespace kv
