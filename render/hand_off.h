#ifndef TESSEL_RENDER_HAND_OFF_H
#define TESSEL_RENDER_HAND_OFF_H

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "render/signal_cleanup.h"

namespace tessel::render {

// Hands jobs from the calling thread to a function that runs on a thread of
// its own, in order, one job waiting at most: the caller fills in the next
// job while the thread works on the one before. What the function throws
// comes back to the caller at its next call. Where no thread can start,
// each job is done on the spot.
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
      fill(waiting_);
      work_(waiting_);
      return;
    }
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return !has_waiting_ || failure_; });
      if (failure_) std::rethrow_exception(failure_);
    }
    // The thread leaves the waiting job alone until it is handed on.
    fill(waiting_);
    std::lock_guard lock(mutex_);
    has_waiting_ = true;
    changed_.notify_all();
  }

  // Waits until every job handed on is done.
  void settle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return (!has_waiting_ && !busy_) || failure_; });
    if (failure_) std::rethrow_exception(failure_);
  }

  // Settles, then ends the thread.
  void finish() {
    settle();
    stop();
  }

 private:
  void stop() {
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void run() {
    Job current;
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return has_waiting_ || closing_; });
      if (closing_) return;
      std::swap(current, waiting_);
      has_waiting_ = false;
      busy_ = true;
      changed_.notify_all();
      lock.unlock();
      try {
        work_(current);
      } catch (...) {
        lock.lock();
        failure_ = std::current_exception();
        busy_ = false;
        changed_.notify_all();
        return;
      }
      lock.lock();
      busy_ = false;
      changed_.notify_all();
    }
  }

  std::function<void(Job&)> work_;
  std::mutex mutex_;
  std::condition_variable changed_;
  Job waiting_;
  bool has_waiting_ = false;
  bool busy_ = false;  // the thread is working on a job
  bool closing_ = false;
  std::exception_ptr failure_;
  std::thread thread_;
};

}  // namespace tessel::render

#endif
