#include "platform/fd_io.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tessel {

namespace {

bool stdin_closed = false;
bool stdout_closed = false;

// In place of a closed standard input: reads end at once, as from
// /dev/null, but no other name leads to it, so a /dev/null given as a
// file to print is not taken for it.
int empty_pipe() {
  int ends[2];
  if (pipe(ends) != 0) return open("/dev/null", O_RDONLY);
  close(ends[1]);
  return ends[0];
}

}  // namespace

bool standard_input_was_closed() { return stdin_closed; }
bool standard_output_was_closed() { return stdout_closed; }

void ensure_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    if (fd == 0) stdin_closed = true;
    if (fd == 1) stdout_closed = true;
    int opened = fd == 0 ? empty_pipe() : open("/dev/null", O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

}  // namespace tessel
