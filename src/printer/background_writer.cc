/*
 * Runs one writer thread that takes a single pending buffer at a time under mutex_. busy_ marks
 * work in flight, work_ready_ wakes the thread and work_done_ wakes waiters.
 */
#include "printer/background_writer.h"

namespace tessel {

BackgroundWriter::BackgroundWriter(OutputDevice& device)
    : device_(device), thread_([this] { run(); }) {}

// Waits out the buffer in flight before stopping, so the last submitted buffer is still written.
BackgroundWriter::~BackgroundWriter() {
  {
    std::unique_lock lock(mutex_);
    wait_idle(lock);
    stopping_ = true;
  }
  work_ready_.notify_one();
  thread_.join();
}

void BackgroundWriter::wait_idle(std::unique_lock<std::mutex>& lock) {
  work_done_.wait(lock, [this] { return !busy_; });
}

bool BackgroundWriter::submit(const char* data, size_t size) {
  {
    std::unique_lock lock(mutex_);
    wait_idle(lock);
    if (failed_) return false;
    data_ = data;
    size_ = size;
    busy_ = true;
  }
  work_ready_.notify_one();
  return true;
}

bool BackgroundWriter::wait() {
  std::unique_lock lock(mutex_);
  wait_idle(lock);
  return !failed_;
}

void BackgroundWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_ready_.wait(lock, [this] { return busy_ || stopping_; });
    // busy_ is tested first, so stopping never drops a pending buffer.
    if (!busy_) return;
    const char* data = data_;
    size_t size = size_;
    // The write runs unlocked, so submit and wait block on work_done_ and not on the mutex.
    lock.unlock();
    bool written = device_.write(data, size);
    lock.lock();
    if (!written) failed_ = true;
    busy_ = false;
    work_done_.notify_all();
  }
}

}  // namespace tessel
