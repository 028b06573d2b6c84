#ifndef TESSEL_RENDER_HAND_OFF_H
#define TESSEL_RENDER_HAND_OFF_H

#include <array>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "render/signal_cleanup.h"

namespace tessel::render {

// Hands jobs from the calling thread to a function that runs on a thread of
// its own, in order, a few jobs waiting at most: the caller fills in the
// next jobs while the thread works on one before. What the function throws
// comes back to the caller at its next call. Where no thread can start,
// each job is done on the spot. The jobs' places are used again, so what
// they hold keeps its memory from job to job.
template <typename Job>
class HandOff {
 public:
  explicit HandOff(std::function<void(Job&)> work) : work_(std::move(work)) {
    try {
      BlockedSignals signals_stay_on_the_main_thread;
      thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
    }
  }
  ~HandOff() { stop(); }
  HandOff(const HandOff&) = delete;
  HandOff& operator=(const HandOff&) = delete;

  // Fills in the next job and hands it on.
  void submit(const std::function<void(Job&)>& fill) {
    if (!thread_.joinable()) {
      fill(jobs_[0]);
      work_(jobs_[0]);
      return;
    }
    std::size_t next;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return queued_ < kJobs || failure_; });
      if (failure_) std::rethrow_exception(failure_);
      next = (first_ + queued_) % kJobs;
    }
    // The thread leaves a job alone until it is handed on.
    fill(jobs_[next]);
    std::lock_guard lock(mutex_);
    ++queued_;
    changed_.notify_all();
  }

  // Waits until every job handed on is done.
  void settle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queued_ == 0 || failure_; });
    if (failure_) std::rethrow_exception(failure_);
  }

  // Settles, then ends the thread.
  void finish() {
    settle();
    stop();
  }

 private:
  static constexpr std::size_t kJobs = 4;

  void stop() {
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return queued_ > 0 || closing_; });
      if (closing_) return;
      Job& job = jobs_[first_];
      lock.unlock();
      try {
        work_(job);
      } catch (...) {
        lock.lock();
        failure_ = std::current_exception();
        changed_.notify_all();
        return;
      }
      lock.lock();
      first_ = (first_ + 1) % kJobs;
      --queued_;
      changed_.notify_all();
    }
  }

  std::function<void(Job&)> work_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::array<Job, kJobs> jobs_;
  std::size_t first_ = 0;   // the job the thread does next, or is doing
  std::size_t queued_ = 0;  // jobs handed on and not yet done
  bool closing_ = false;
  std::exception_ptr failure_;
  std::thread thread_;
};

}  // namespace tessel::render

#endif
