/*
 * Picks the temporary directory, treating an empty TMPDIR as unset, and opens a file with no name
 * in it.
 */
#include "platform/temporary_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace tessel {

std::string temporary_directory() {
  const char* dir = std::getenv("TMPDIR");
  return dir && *dir ? dir : "/tmp";
}

int unnamed_temporary_file() {
  std::string dir = temporary_directory();
  int fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // Where O_TMPFILE fails, a named file is made and unlinked at once, so only the open descriptor
  // remains.
  std::string name = dir + "/tessel-XXXXXX";
  fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) unlink(name.c_str());
  return fd;
}

}  // namespace tessel
