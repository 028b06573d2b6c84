/*
 * Copies a stream into an unlinked temporary file and hands out independent readers of it. make
 * opens the path and copies it whole through copy_all, under the size limit, then keeps the
 * temporary file's descriptor. open() duplicates that descriptor for each CopySource, which reads
 * with an offset of its own.
 */
#include "platform/spooled_copy.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "platform/fd_io.h"
#include "platform/temporary_file.h"

namespace tessel {
namespace {

using Kind = CopyProblem::Kind;

// The whole stream, up to the limit; false with the problem otherwise.
bool copy_all(int from, int to, CopyProblem& problem) {
  char buffer[1 << 16];
  off_t copied = 0;
  for (;;) {
    ssize_t got = read_some(from, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0) {
      problem = {Kind::unreadable, errno};
      return false;
    }
    copied += got;
    // The check comes after counting and before writing, so a stream of exactly kMaxCopyBytes is
    // accepted, and one byte more is refused with nothing more written.
    if (copied > kMaxCopyBytes) {
      problem = {Kind::too_long};
      return false;
    }
    if (!write_all(to, buffer, static_cast<size_t>(got))) {
      problem = {Kind::unstored, errno};
      return false;
    }
  }
}

// Reads the copy with its own position, so that readers never share one.
class CopySource : public ByteSource {
 public:
  explicit CopySource(int fd) : fd_(fd) {}
  ~CopySource() override { close(fd_); }
  CopySource(const CopySource&) = delete;
  CopySource& operator=(const CopySource&) = delete;
  ssize_t read(char* data, size_t size) override {
    // Duplicated descriptors share one file position, so positional reads at offset_ keep each
    // reader's place apart.
    ssize_t got = read_some_at(fd_, data, size, offset_);
    if (got > 0) offset_ += got;
    return got;
  }

 private:
  int fd_;
  off_t offset_ = 0;
};

}  // namespace

std::unique_ptr<SpooledCopy> SpooledCopy::make(const std::string& path, CopyProblem& problem) {
  int stream = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (stream < 0) {
    problem = {Kind::unreadable, errno};
    return nullptr;
  }
  int copy = unnamed_temporary_file();
  // When this fails, copy_all is skipped, so the unstored problem set here is the one reported.
  if (copy < 0) problem = {Kind::unstored, errno};
  bool copied = copy >= 0 && copy_all(stream, copy, problem);
  close(stream);
  if (!copied) {
    if (copy >= 0) close(copy);
    return nullptr;
  }
  return std::unique_ptr<SpooledCopy>(new SpooledCopy(copy));
}

SpooledCopy::~SpooledCopy() { close(fd_); }

std::unique_ptr<ByteSource> SpooledCopy::open() const {
  int fd = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  return std::make_unique<CopySource>(fd);
}

}  // namespace tessel
