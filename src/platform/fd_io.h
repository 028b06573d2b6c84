#ifndef TESSEL_PLATFORM_FD_IO_H
#define TESSEL_PLATFORM_FD_IO_H

#include <cstddef>
#include <sys/types.h>

namespace tessel {

// Writes all of data, retrying short writes and interruptions.
bool write_all(int fd, const void* data, size_t size);
// Reads up to size bytes, retrying interruptions; -1 on error.
ssize_t read_some(int fd, void* data, size_t size);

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
