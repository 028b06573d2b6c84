#ifndef TESSEL_PLATFORM_REWRITABLE_FILE_H
#define TESSEL_PLATFORM_REWRITABLE_FILE_H

#include <cstddef>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace tessel {

// A file whose start is read and then replaced: as a whole or not at all.
class RewritableFile {
 public:
  virtual ~RewritableFile() = default;
  // False when the file cannot be opened or may not be replaced.
  virtual bool open() = 0;
  // Up to size bytes from the start of the file; -1 when reading fails.
  virtual ssize_t read_start(unsigned char* data, size_t size) = 0;
  // Makes these bytes the start of the file, keeping the rest. On failure
  // the file is left exactly as it was.
  virtual bool replace_start(const unsigned char* data, size_t size) = 0;
};

// The system calls a replacement goes through, so that tests can make
// any one of them fail.
struct ReplaceCalls {
  ssize_t (*write)(int, const void*, size_t) = ::write;
  int (*fchmod)(int, mode_t) = ::fchmod;
  int (*fsync)(int) = ::fsync;
  int (*rename)(const char*, const char*) = ::rename;
  int (*fchown)(int, uid_t, gid_t) = ::fchown;
};

// A file on disk, typically the running program's own. A running program
// cannot write into its own file, and a half-written program would not
// start again, so the new contents go to a new file beside it, with the
// same owner, group and mode, which then takes the old one's name in one
// rename.
class DiskFile : public RewritableFile {
 public:
  explicit DiskFile(std::string path, ReplaceCalls calls = {});
  ~DiskFile() override;
  DiskFile(const DiskFile&) = delete;
  DiskFile& operator=(const DiskFile&) = delete;

  bool open() override;
  ssize_t read_start(unsigned char* data, size_t size) override;
  bool replace_start(const unsigned char* data, size_t size) override;

 private:
  bool write_replacement(int fd, const unsigned char* data, size_t size);

  std::string path_;
  ReplaceCalls calls_;
  int fd_ = -1;
};

}  // namespace tessel

#endif
