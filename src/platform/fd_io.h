#ifndef TESSEL_PLATFORM_FD_IO_H
#define TESSEL_PLATFORM_FD_IO_H

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>

namespace tessel {

// The one place the program's reads and writes go on after a signal
// interrupts them.

using WriteCall = ssize_t (*)(int, const void*, size_t);
// Writes all of data, retrying short writes and interruptions; the write
// call may be a test's stand-in.
bool write_all(int fd, const void* data, size_t size, WriteCall write_call = ::write);
// Reads up to size bytes, retrying interruptions; -1 on error.
ssize_t read_some(int fd, void* data, size_t size);
// The same at an offset of the file (pread).
ssize_t read_some_at(int fd, void* data, size_t size, off_t offset);

// Opens /dev/null on any of descriptors 0, 1 and 2 that is closed, so a
// file opened later cannot take one of their numbers and receive console
// text meant for the terminal.
void ensure_standard_descriptors();
// True when standard output was closed when the program started: output
// sent there would only reach the /dev/null put in its place.
bool standard_output_was_closed();
// True when standard input was closed when the program started: a name
// for it leads to the empty stand-in, not to text.
bool standard_input_was_closed();

}  // namespace tessel

#endif
