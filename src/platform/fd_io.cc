#include "platform/fd_io.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tessel {

bool write_all(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t done = write(fd, p, size);
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += done;
    size -= static_cast<size_t>(done);
  }
  return true;
}

ssize_t read_some(int fd, void* data, size_t size) {
  for (;;) {
    ssize_t got = read(fd, data, size);
    if (got >= 0 || errno != EINTR) return got;
  }
}

namespace {
bool stdout_closed = false;
}  // namespace

bool standard_output_was_closed() { return stdout_closed; }

void ensure_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    if (fd == 1) stdout_closed = true;
    int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

}  // namespace tessel
