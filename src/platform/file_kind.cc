/*
 * Sorts a path by its stat file type into the FileKind cases; a failed stat, including a dangling
 * link, gives missing.
 */
#include "platform/file_kind.h"

#include <sys/stat.h>

namespace tessel {

FileKind file_kind(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return FileKind::missing;
  if (S_ISREG(info.st_mode)) return FileKind::ordinary;
  if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)) return FileKind::stream;
  return FileKind::unusable;
}

}  // namespace tessel
