/*
 * Reads the /proc/self/exe link into a PATH_MAX buffer and returns the path, or an empty string
 * when it cannot be read.
 */
#include "platform/self_path.h"

#include <climits>
#include <unistd.h>

namespace tessel {

std::string executable_path() {
  char buffer[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
  // A result that fills the whole buffer may have been cut short, so it counts as failure.
  if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer) return {};
  return std::string(buffer, static_cast<size_t>(length));
}

}  // namespace tessel
