#ifndef TESSEL_PCL_FD_IO_H
#define TESSEL_PCL_FD_IO_H

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>

namespace tessel::pcl {

// The one place where both programs' reads and writes carry on after a
// signal interrupts them.

using WriteCall = ssize_t (*)(int, const void*, size_t);
// Writes all of data, retrying short writes and interruptions; the write
// call may be a test's stand-in. False on an error, errno telling which.
bool write_all(int fd, const void* data, size_t size, WriteCall write_call = ::write);
// Reads up to size bytes, retrying interruptions; -1 on error.
ssize_t read_some(int fd, void* data, size_t size);
// The same at an offset of the file (pread).
ssize_t read_some_at(int fd, void* data, size_t size, off_t offset);

}  // namespace tessel::pcl

#endif
