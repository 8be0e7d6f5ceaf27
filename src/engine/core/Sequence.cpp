/*
 * Runs coroutines in steps: Start takes over a Sequence's frame and runs it to its first wait, and
 * Tick resumes those whose wait is over. The awaiters record in the shared SequenceTask which
 * coroutine is suspended and why, and Tick decides from that record. SetClock has to come before
 * Tick in a frame, because waits are compared with its time and frame number. Tasks end in Finish,
 * which wakes their waiters, and leave the list in Compact.
 */
#include "engine/core/Sequence.h"

#include <algorithm>

namespace engine {

Sequence& Sequence::operator=(Sequence&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Sequence::~Sequence() {
  if (handle_) handle_.destroy();
}

std::coroutine_handle<> Sequence::await_suspend(Handle awaiting) noexcept {
  SequenceTask* task = awaiting.promise().task;
  // The nested sequence joins the awaiting one's task, so a wait inside it suspends the whole
  // chain. Returning its handle transfers control straight into it.
  handle_.promise().task = task;
  handle_.promise().continuation = awaiting;
  task->current = handle_;
  return handle_;
}

std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  promise_type& p = h.promise();
  // A nested sequence hands control back to its awaiter and the task goes on; a root has no
  // continuation, so its end is the task's end.
  if (p.continuation) {
    p.task->current = p.continuation;
    return p.continuation;
  }
  p.task->finished = true;
  return std::noop_coroutine();
}

bool SequenceHandle::running() const { return task_ && !task_->finished; }

void SequenceHandle::await_suspend(Sequence::Handle awaiting) noexcept {
  SequenceTask* task = awaiting.promise().task;
  task->current = awaiting;
  task->wait = SequenceTask::WaitKind::Task;
  task->waitingOn = task_;
}

void WaitAwaiter::await_suspend(Sequence::Handle h) noexcept {
  SequenceTask* task = h.promise().task;
  task->current = h;
  if (seconds <= 0) {
    task->wait = SequenceTask::WaitKind::Frame;
    // Called in frame 10, this wakes the task in frame 11, because Tick asks for a frame number
    // greater than the stored one.
    task->wakeAfterFrame = task->runner->frame();
  } else {
    task->wait = SequenceTask::WaitKind::Time;
    task->wakeTime = task->runner->now() + seconds;
  }
}

void NextFrameAwaiter::await_suspend(Sequence::Handle h) noexcept {
  SequenceTask* task = h.promise().task;
  task->current = h;
  task->wait = SequenceTask::WaitKind::Frame;
  task->wakeAfterFrame = task->runner->frame();
}

SequenceRunner::~SequenceRunner() {
  for (auto& task : tasks_) {
    if (task->root) task->root.destroy();
  }
}

SequenceHandle SequenceRunner::Start(Component* owner, Sequence sequence) {
  auto task = std::make_shared<SequenceTask>();
  task->runner = this;
  task->owner = owner;
  task->root = sequence.release();
  if (!task->root) {
    task->finished = true;
    return SequenceHandle(task);
  }
  task->root.promise().task = task.get();
  task->current = task->root;
  // Listed before its first step runs, so a StopAll called from inside that step finds it.
  tasks_.push_back(task);
  Resume(*task);
  return SequenceHandle(task);
}

void SequenceRunner::Resume(SequenceTask& task) {
  task.wait = SequenceTask::WaitKind::None;
  task.waitingOn.reset();
  // A coroutine that is executing must not have its frame destroyed; while the depth is above
  // zero, StopAll only sets stopRequested and the destruction waits until control returns here.
  ++task.activeDepth;
  task.current.resume();
  --task.activeDepth;
  if (task.finished) {
    Finish(task);
  } else if (task.stopRequested && task.activeDepth == 0) {
    Destroy(task);
  }
}

void SequenceRunner::Destroy(SequenceTask& task) {
  if (task.root) {
    // Nested sequences are held by Sequence objects inside the awaiting frames, so destroying the
    // root frees the whole chain.
    task.root.destroy();
    task.root = {};
  }
  Finish(task);
}

void SequenceRunner::Finish(SequenceTask& task) {
  task.finished = true;
  if (task.root && task.activeDepth == 0) {
    task.root.destroy();
    task.root = {};
  }
  // Whoever waits for this sequence goes on in the same frame.
  for (std::size_t i = 0; i < tasks_.size(); ++i) {
    SequenceTask& waiter = *tasks_[i];
    if (!waiter.finished && waiter.wait == SequenceTask::WaitKind::Task &&
        waiter.waitingOn.get() == &task) {
      Resume(waiter);
    }
  }
}

void SequenceRunner::StopAll(const Component* owner) {
  for (std::size_t i = 0; i < tasks_.size(); ++i) {
    SequenceTask& task = *tasks_[i];
    if (task.owner != owner || task.finished) continue;
    if (task.activeDepth > 0) {
      task.stopRequested = true;
    } else {
      Destroy(task);
    }
  }
}

void SequenceRunner::Tick(const std::function<bool(const Component*)>& runs) {
  // Tasks started during this pass have already run to their first wait.
  const std::size_t count = tasks_.size();
  for (std::size_t i = 0; i < count; ++i) {
    SequenceTask& task = *tasks_[i];
    if (task.finished || task.stopRequested || (runs && !runs(task.owner))) continue;
    switch (task.wait) {
      case SequenceTask::WaitKind::Time:
        // A small tolerance keeps 0.4 s at 60 frames per second at exactly 24 frames.
        if (now_ + 1e-7 >= task.wakeTime) Resume(task);
        break;
      case SequenceTask::WaitKind::Frame:
        if (frame_ > task.wakeAfterFrame) Resume(task);
        break;
      case SequenceTask::WaitKind::Task:
      case SequenceTask::WaitKind::None:
        break;
    }
  }
  Compact();
}

void SequenceRunner::Compact() {
  std::erase_if(tasks_, [](const std::shared_ptr<SequenceTask>& t) {
    return t->finished && t->activeDepth == 0;
  });
}

}  // namespace engine
