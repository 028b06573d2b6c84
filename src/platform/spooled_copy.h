#ifndef TESSEL_PLATFORM_SPOOLED_COPY_H
#define TESSEL_PLATFORM_SPOOLED_COPY_H

#include <memory>
#include <string>

#include "platform/byte_source.h"

namespace tessel {

// The bytes of a stream (a pipe, a terminal) kept in an unlinked temporary
// file, so that they can be read more than once.
class SpooledCopy {
 public:
  // Reads the stream to its end; nullptr when it cannot be opened or read
  // to its end, or the copy cannot be stored.
  static std::unique_ptr<SpooledCopy> make(const std::string& path);
  ~SpooledCopy();
  SpooledCopy(const SpooledCopy&) = delete;
  SpooledCopy& operator=(const SpooledCopy&) = delete;

  // The copy from its first byte.
  std::unique_ptr<ByteSource> open() const;

 private:
  explicit SpooledCopy(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace tessel

#endif
