#ifndef TESSEL_INPUT_READ_AHEAD_H
#define TESSEL_INPUT_READ_AHEAD_H

#include <array>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/byte_source.h"

namespace tessel {

// Reads the next blocks of a file on a thread of its own while the caller
// works through the one before, so that decoding the text overlaps
// composing it. Only for files whose reads end: a thread waiting on a pipe
// could not be stopped.
class ReadAhead : public ByteSource {
 public:
  ReadAhead(std::unique_ptr<ByteSource> file, size_t block);
  ~ReadAhead() override;
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  ssize_t read(char* data, size_t size) override;

 private:
  // A block belongs to the thread while it is not full and to the caller
  // while it is; only the change of hands takes the lock.
  // Left uninitialized, so that a short file touches no more of them than
  // it fills.
  struct Block {
    std::unique_ptr<char[]> data;
    ssize_t got = 0;  // what the read of the file into it returned
    bool full = false;
  };
  // More than one, so that the thread goes on reading while the caller
  // takes a block: waking a thread costs more than a block of text takes.
  static constexpr size_t kBlocks = 4;

  void run();

  std::unique_ptr<ByteSource> file_;
  size_t block_size_;
  std::array<Block, kBlocks> blocks_;
  size_t taking_ = 0;  // the block the caller reads from
  size_t handed_ = 0;  // bytes of it handed on so far
  std::mutex mutex_;
  std::condition_variable filled_;
  std::condition_variable emptied_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace tessel

#endif
