// FrameRoutine: a coroutine the frame loop resumes once per frame or after a wait.
//   FrameRoutine Blink() { for (;;) { Flip(); co_await WaitSeconds{0.5}; } }
#pragma once
#include <exception>
#include <utility>

#include "engine/coroutine.h"

namespace kw {

class FrameRoutine {
 public:
  struct promise_type {
    // Seconds to wait before the next resumption; negative means "next frame".
    double wait = -1;
    FrameRoutine get_return_object() { return FrameRoutine(Handle::from_promise(*this)); }
    co::suspend_always initial_suspend() noexcept { return {}; }
    co::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = co::coroutine_handle<promise_type>;

  FrameRoutine() = default;
  explicit FrameRoutine(Handle h) : h_(h) {}
  FrameRoutine(FrameRoutine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  FrameRoutine& operator=(FrameRoutine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  FrameRoutine(const FrameRoutine&) = delete;
  FrameRoutine& operator=(const FrameRoutine&) = delete;
  ~FrameRoutine() { Reset(); }

  bool Done() const { return !h_ || h_.done(); }
  // Runs until the next co_await or the end; answers the wait it asked for.
  double Resume() {
    if (Done()) return -1;
    h_.promise().wait = -1;
    h_.resume();
    return h_.promise().wait;
  }

 private:
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(FrameRoutine::Handle h) const noexcept { h.promise().wait = -1; }
  void await_resume() const noexcept {}
};

struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(FrameRoutine::Handle h) const noexcept { h.promise().wait = seconds < 0 ? 0 : seconds; }
  void await_resume() const noexcept {}
};

}  // namespace kw
