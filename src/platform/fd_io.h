#ifndef TESSEL_PLATFORM_FD_IO_H
#define TESSEL_PLATFORM_FD_IO_H

#include <cstddef>
#include <sys/types.h>

namespace tessel {

// Writes all of data, retrying short writes and interruptions.
bool write_all(int fd, const void* data, size_t size);
// Reads up to size bytes, retrying interruptions; -1 on error.
ssize_t read_some(int fd, void* data, size_t size);

}  // namespace tessel

#endif
