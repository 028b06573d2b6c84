#include "input/read_ahead.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace tessel {

ReadAhead::ReadAhead(std::unique_ptr<ByteSource> file, size_t block)
    : file_(std::move(file)), block_(block) {
  // Under a process or memory limit no thread may start; the file is then
  // read and decoded in turn, giving the same bytes.
  try {
    thread_ = std::thread([this] { run(); });
  } catch (const std::system_error&) {
  }
}

ReadAhead::~ReadAhead() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  taken_.notify_one();
  thread_.join();
}

void ReadAhead::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    taken_.wait(lock, [this] { return !full_ || stopping_; });
    if (stopping_) return;
    lock.unlock();
    ssize_t got = file_->read(block_.data(), block_.size());
    lock.lock();
    got_ = got;
    handed_ = 0;
    full_ = true;
    filled_.notify_one();
    if (got <= 0) return;  // the end, or an error: every later read says so
  }
}

ssize_t ReadAhead::read(char* data, size_t size) {
  if (!thread_.joinable()) return file_->read(data, size);
  std::unique_lock lock(mutex_);
  filled_.wait(lock, [this] { return full_; });
  if (got_ <= 0) return got_;
  size_t n = std::min(size, static_cast<size_t>(got_) - handed_);
  std::memcpy(data, block_.data() + handed_, n);
  handed_ += n;
  if (handed_ == static_cast<size_t>(got_)) {
    full_ = false;
    lock.unlock();
    taken_.notify_one();
  }
  return static_cast<ssize_t>(n);
}

}  // namespace tessel
