#ifndef TESSEL_PLATFORM_SPOOLED_COPY_H
#define TESSEL_PLATFORM_SPOOLED_COPY_H

#include <memory>
#include <string>
#include <sys/types.h>

#include "platform/byte_source.h"
#include "platform/temporary_file.h"

namespace tessel {

// The most a copy may hold. A text this long fills tens of thousands of
// pages; a stream that never ends (/dev/zero, `yes`) is refused here
// instead of filling the disk.
constexpr off_t kMaxCopyBytes = off_t{64} << 20;

// Why a stream could not be copied.
struct CopyProblem {
  enum class Kind {
    unreadable,  // opening or reading it fails (error)
    unstored,    // the temporary file cannot be made or written (error)
    too_long,    // it holds more than kMaxCopyBytes
  };
  Kind kind;
  int error = 0;  // errno, for unreadable and unstored
};


// The bytes of a stream (a pipe, a terminal) kept in an unlinked temporary
// file, so that they can be read more than once.
class SpooledCopy {
 public:
  // Reads the stream to its end into a copy; nullptr, with the problem
  // filled in, when that cannot be done.
  static std::unique_ptr<SpooledCopy> make(const std::string& path, CopyProblem& problem);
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
