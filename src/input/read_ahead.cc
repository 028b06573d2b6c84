#include "input/read_ahead.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace tessel {

ReadAhead::ReadAhead(std::unique_ptr<ByteSource> file, size_t block)
    : file_(std::move(file)), block_size_(block) {
  for (Block& b : blocks_) b.data = std::make_unique_for_overwrite<char[]>(block);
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
  emptied_.notify_one();
  thread_.join();
}

void ReadAhead::run() {
  for (size_t k = 0;; k = (k + 1) % kBlocks) {
    Block& block = blocks_[k];
    {
      std::unique_lock lock(mutex_);
      emptied_.wait(lock, [&] { return !block.full || stopping_; });
      if (stopping_) return;
    }
    ssize_t got = file_->read(block.data.get(), block_size_);
    {
      std::lock_guard lock(mutex_);
      block.got = got;
      block.full = true;
    }
    filled_.notify_one();
    if (got <= 0) return;  // the end, or an error: every later read says so
  }
}

ssize_t ReadAhead::read(char* data, size_t size) {
  if (!thread_.joinable()) return file_->read(data, size);
  Block& block = blocks_[taking_];
  {
    std::unique_lock lock(mutex_);
    filled_.wait(lock, [&] { return block.full; });
  }
  if (block.got <= 0) return block.got;
  auto got = static_cast<size_t>(block.got);
  size_t n = std::min(size, got - handed_);
  std::memcpy(data, block.data.get() + handed_, n);
  handed_ += n;
  if (handed_ == got) {
    handed_ = 0;
    taking_ = (taking_ + 1) % kBlocks;
    {
      std::lock_guard lock(mutex_);
      block.full = false;
    }
    emptied_.notify_one();
  }
  return static_cast<ssize_t>(n);
}

}  // namespace tessel
