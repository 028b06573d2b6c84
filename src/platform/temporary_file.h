#ifndef TESSEL_PLATFORM_TEMPORARY_FILE_H
#define TESSEL_PLATFORM_TEMPORARY_FILE_H

#include <string>

namespace tessel {

// Where temporary files are kept: TMPDIR, or /tmp.
std::string temporary_directory();

// A file with no name in TMPDIR (default /tmp), open for reading and
// writing and removed by the system when it is closed; -1 on failure.
int unnamed_temporary_file();

}  // namespace tessel

#endif
