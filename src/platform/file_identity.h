#ifndef TESSEL_PLATFORM_FILE_IDENTITY_H
#define TESSEL_PLATFORM_FILE_IDENTITY_H

#include <optional>
#include <string>
#include <sys/types.h>

namespace tessel {

// What makes two names, links or descriptors the same file.
struct FileIdentity {
  dev_t device;
  ino_t inode;
  bool operator==(const FileIdentity&) const = default;
};

// The file a path leads to, links followed; none when it does not exist.
std::optional<FileIdentity> file_identity(const std::string& path);
// The file open on a descriptor.
std::optional<FileIdentity> file_identity(int fd);
// The same, when it is a regular file: one that could be read back while
// it is written. Devices (/dev/null), pipes and terminals have none.
std::optional<FileIdentity> regular_file_identity(int fd);

}  // namespace tessel

#endif
