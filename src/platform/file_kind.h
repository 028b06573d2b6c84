#ifndef TESSEL_PLATFORM_FILE_KIND_H
#define TESSEL_PLATFORM_FILE_KIND_H

#include <string>

namespace tessel {

// What a name leads to, links followed, as far as printing it goes.
enum class FileKind {
  missing,   // nothing there, or a link that leads nowhere
  unusable,  // a directory, a socket, a block device
  ordinary,  // a regular file, which can be read again from its start
  stream,    // a FIFO or character device: its bytes can be read once
};

FileKind file_kind(const std::string& path);

}  // namespace tessel

#endif
