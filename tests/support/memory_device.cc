/*
 * Stores written bytes in a string; a write that crosses the fail_after limit keeps only its
 * leading part and fails.
 */
#include "support/memory_device.h"

namespace tessel {

bool MemoryDevice::write(const char* data, size_t size) {
  if (bytes_.size() + size > fail_after_) {
    bytes_.append(data, fail_after_ - bytes_.size());
    return false;
  }
  bytes_.append(data, size);
  return true;
}

}  // namespace tessel
