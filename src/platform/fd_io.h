#ifndef TESSEL_PLATFORM_FD_IO_H
#define TESSEL_PLATFORM_FD_IO_H

#include "pcl/fd_io.h"

namespace tessel {

// Reads and writes that carry on after an interruption, shared with
// tessel-render.
using pcl::read_some;
using pcl::read_some_at;
using pcl::write_all;
using pcl::WriteCall;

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
