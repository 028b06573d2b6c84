#ifndef TESSEL_PLATFORM_BYTE_SOURCE_H
#define TESSEL_PLATFORM_BYTE_SOURCE_H

#include <memory>
#include <string>
#include <sys/types.h>

namespace tessel {

// A file (or, in tests, a string) read as raw bytes.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to size bytes; 0 at the end; -1 on a read error.
  virtual ssize_t read(char* data, size_t size) = 0;
};

// Opens a file for reading raw bytes; nullptr when it cannot be opened.
std::unique_ptr<ByteSource> open_file_source(const std::string& path);

}  // namespace tessel

#endif
