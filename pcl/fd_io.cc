/*
 * Wraps write, read and pread so that an interruption (EINTR) retries the call. write_all also
 * loops over short writes, while the read helpers return whatever count the call gives.
 */
#include "pcl/fd_io.h"

#include <cerrno>

namespace tessel::pcl {

bool write_all(int fd, const void* data, size_t size, WriteCall write_call) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t done = write_call(fd, p, size);
    if (done < 0 && errno == EINTR) continue;
    // A write of zero bytes also returns false, so the loop cannot spin without progress.
    if (done <= 0) return false;
    p += done;
    size -= static_cast<size_t>(done);
  }
  return true;
}

ssize_t read_some(int fd, void* data, size_t size) {
  for (;;) {
    ssize_t got = read(fd, data, size);
    // 0 means end of file; any other error goes back with errno set.
    if (got >= 0 || errno != EINTR) return got;
  }
}

ssize_t read_some_at(int fd, void* data, size_t size, off_t offset) {
  for (;;) {
    ssize_t got = pread(fd, data, size, offset);
    if (got >= 0 || errno != EINTR) return got;
  }
}

}  // namespace tessel::pcl
