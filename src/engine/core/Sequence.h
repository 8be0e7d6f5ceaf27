#pragma once
// Timed sequences: C++20 coroutines that a component starts and the world resumes once per frame,
// after OnUpdate and before OnLateUpdate.
//
//   Sequence Blink() {
//     sprite->enabled = false;
//     co_await Wait(0.2f);      // scaled game time; zero or less still waits one frame
//     sprite->enabled = true;
//     co_await NextFrame();
//     co_await OtherSteps();    // runs another sequence of the same owner to its end
//     co_await other->Show();   // waits for the end of a sequence another component started
//   }
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Component;
class SequenceRunner;
struct SequenceTask;

class [[nodiscard]] Sequence {
 public:
  struct promise_type {
    SequenceTask* task = nullptr;
    std::coroutine_handle<> continuation;  // the sequence awaiting this one, if nested

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };

  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Sequence& operator=(Sequence&& other) noexcept;
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence();

  Handle release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

  // Awaiting a sequence runs it inline, as a step of the awaiting one.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle awaiting) noexcept;
  void await_resume() noexcept {}

 private:
  Handle handle_;
};

/// A handle to a started sequence; awaiting it waits until that sequence has ended or was
/// stopped. An empty handle is already ended.
class SequenceHandle {
 public:
  SequenceHandle() = default;
  explicit SequenceHandle(std::shared_ptr<SequenceTask> task) : task_(std::move(task)) {}
  bool running() const;

  bool await_ready() const noexcept { return !running(); }
  void await_suspend(Sequence::Handle awaiting) noexcept;
  void await_resume() noexcept {}

 private:
  std::shared_ptr<SequenceTask> task_;
};

struct WaitAwaiter {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) noexcept;
  void await_resume() noexcept {}
};

struct NextFrameAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) noexcept;
  void await_resume() noexcept {}
};

/// Waits `seconds` of scaled game time; zero or less resumes on the next frame.
inline WaitAwaiter Wait(double seconds) { return WaitAwaiter{seconds}; }
inline NextFrameAwaiter NextFrame() { return {}; }

/// One started sequence: its root coroutine, the coroutine currently suspended, and what it waits
/// for.
struct SequenceTask {
  enum class WaitKind { None, Time, Frame, Task };
  Sequence::Handle root;
  std::coroutine_handle<> current;
  SequenceRunner* runner = nullptr;
  Component* owner = nullptr;
  WaitKind wait = WaitKind::None;
  double wakeTime = 0;
  std::uint64_t wakeAfterFrame = 0;
  std::shared_ptr<SequenceTask> waitingOn;
  bool finished = false;
  bool stopRequested = false;
  int activeDepth = 0;  // > 0 while its coroutine is executing
};

/// Owns and resumes every running sequence of a world.
class SequenceRunner {
 public:
  SequenceRunner() = default;
  ~SequenceRunner();
  SequenceRunner(const SequenceRunner&) = delete;
  SequenceRunner& operator=(const SequenceRunner&) = delete;

  SequenceHandle Start(Component* owner, Sequence sequence);
  /// Ends every sequence `owner` started.
  void StopAll(const Component* owner);
  /// The frame's scaled game time and number, set when the frame begins.
  void SetClock(double now, std::uint64_t frame) {
    now_ = now;
    frame_ = frame;
  }
  /// Resumes each sequence whose wait is over; with `runs`, only those whose owner it accepts
  /// (the others stay as they are).
  void Tick(const std::function<bool(const Component*)>& runs = {});

  double now() const { return now_; }
  std::uint64_t frame() const { return frame_; }
  std::size_t runningCount() const { return tasks_.size(); }

  void Resume(SequenceTask& task);

 private:
  void Finish(SequenceTask& task);
  void Destroy(SequenceTask& task);
  void Compact();

  std::vector<std::shared_ptr<SequenceTask>> tasks_;
  double now_ = 0;
  std::uint64_t frame_ = 0;
};

}  // namespace engine
