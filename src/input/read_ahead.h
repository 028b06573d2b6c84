#ifndef TESSEL_INPUT_READ_AHEAD_H
#define TESSEL_INPUT_READ_AHEAD_H

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/byte_source.h"

namespace tessel {

// Reads the next block of a file on a thread of its own while the caller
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
  void run();

  std::unique_ptr<ByteSource> file_;
  std::vector<char> block_;
  std::mutex mutex_;
  std::condition_variable filled_;
  std::condition_variable taken_;
  ssize_t got_ = 0;      // what the last read of the file returned
  size_t handed_ = 0;    // bytes of the block handed on so far
  bool full_ = false;    // the block holds a read not yet handed on
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace tessel

#endif
