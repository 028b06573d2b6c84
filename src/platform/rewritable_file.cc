#include "platform/rewritable_file.h"

#include <csignal>
#include <fcntl.h>
#include <vector>

#include "platform/fd_io.h"

namespace tessel {
namespace {

std::string directory_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A file or directory that carries no write permission at all has been
// marked read-only on purpose; the superuser, whom permissions do not
// stop, respects that mark too.
bool may_change(const std::string& path, int how) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && access(path.c_str(), how) == 0;
}

// A file size limit must turn into a failed write that leaves the old
// file in place, not end the program halfway through.
class IgnoreFileSizeSignal {
 public:
  IgnoreFileSizeSignal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old_);
  }
  ~IgnoreFileSizeSignal() { sigaction(SIGXFSZ, &old_, nullptr); }
  IgnoreFileSizeSignal(const IgnoreFileSizeSignal&) = delete;
  IgnoreFileSizeSignal& operator=(const IgnoreFileSizeSignal&) = delete;

 private:
  struct sigaction old_ {};
};

}  // namespace

DiskFile::DiskFile(std::string path, ReplaceCalls calls) : path_(std::move(path)), calls_(calls) {}

DiskFile::~DiskFile() {
  if (fd_ >= 0) close(fd_);
}

bool DiskFile::open() {
  if (fd_ >= 0) return true;
  if (!may_change(path_, W_OK) || !may_change(directory_of(path_), W_OK | X_OK)) return false;
  fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return false;
  struct stat st;
  if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd_);
    fd_ = -1;
    return false;
  }
  return true;
}

ssize_t DiskFile::read_start(unsigned char* data, size_t size) {
  size_t got = 0;
  while (got < size) {
    ssize_t n = read_some_at(fd_, data + got, size - got, static_cast<off_t>(got));
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

bool DiskFile::write_replacement(int fd, const unsigned char* data, size_t size) {
  // The copy belongs to whoever owned the old file (root storing defaults
  // must not take it over); the owner first, as a change of owner clears
  // set-id bits of the mode.
  struct stat st;
  if (fstat(fd_, &st) != 0 || calls_.fchown(fd, st.st_uid, st.st_gid) != 0 ||
      calls_.fchmod(fd, st.st_mode & 07777) != 0)
    return false;
  if (!write_all(fd, data, size, calls_.write)) return false;
  // The rest of the old file follows unchanged.
  std::vector<unsigned char> buffer(65536);
  for (off_t offset = static_cast<off_t>(size);;) {
    ssize_t n = read_some_at(fd_, buffer.data(), buffer.size(), offset);
    if (n < 0) return false;
    if (n == 0) break;
    if (!write_all(fd, buffer.data(), static_cast<size_t>(n), calls_.write)) return false;
    offset += n;
  }
  return calls_.fsync(fd) == 0;
}

bool DiskFile::replace_start(const unsigned char* data, size_t size) {
  if (fd_ < 0) return false;
  IgnoreFileSizeSignal no_size_signal;
  std::string directory = directory_of(path_);
  std::string temp = directory + "/.tessel-new-XXXXXX";
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool written = write_replacement(fd, data, size);
  written = close(fd) == 0 && written;
  if (!written || calls_.rename(temp.c_str(), path_.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  // The rename is done; syncing the directory only makes it last through
  // a crash sooner, so its result changes nothing for the caller.
  int dir_fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    fsync(dir_fd);
    close(dir_fd);
  }
  return true;
}

}  // namespace tessel
