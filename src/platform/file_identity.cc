/*
 * Reads device and inode numbers with stat or fstat; together they tell whether two paths or
 * descriptors lead to the same file. Any stat failure gives no identity.
 */
#include "platform/file_identity.h"

#include <sys/stat.h>

namespace tessel {

std::optional<FileIdentity> file_identity(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino};
}

std::optional<FileIdentity> regular_file_identity(int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino};
}

std::optional<FileIdentity> file_identity(int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino};
}

}  // namespace tessel
