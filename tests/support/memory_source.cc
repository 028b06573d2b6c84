/*
 * Serves a string as reads no longer than the request, the chunk or the bytes left, returning 0 at
 * the end.
 */
#include "support/memory_source.h"

#include <algorithm>
#include <cstring>

namespace tessel {

ssize_t MemorySource::read(char* data, size_t size) {
  size_t n = std::min({size, chunk_, bytes_.size() - position_});
  std::memcpy(data, bytes_.data() + position_, n);
  position_ += n;
  return static_cast<ssize_t>(n);
}

}  // namespace tessel
