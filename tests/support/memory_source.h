#ifndef TESSEL_TESTS_SUPPORT_MEMORY_SOURCE_H
#define TESSEL_TESTS_SUPPORT_MEMORY_SOURCE_H

#include <string>

#include "platform/byte_source.h"

namespace tessel {

// Bytes read from a string, in chunks of at most the given size.
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string bytes, size_t chunk = 1 << 16)
      : bytes_(std::move(bytes)), chunk_(chunk) {}
  ssize_t read(char* data, size_t size) override;

 private:
  std::string bytes_;
  size_t chunk_;
  size_t position_ = 0;
};

}  // namespace tessel

#endif
