#include "render/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

#include "pcl/fd_io.h"
#include "render/render_error.h"
#include "render/signal_cleanup.h"

namespace tessel::render {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;

std::string system_error(const std::string& what, const std::string& name) {
  return "cannot " + what + " " + name + ": " + std::strerror(errno);
}

std::string directory_of(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The file a name leads to through symbolic links, even one not there yet.
std::string follow_links(std::string path) {
  constexpr int kMaxLinks = 40;  // as the kernel allows
  char target[PATH_MAX];
  for (int links = 0; links < kMaxLinks; ++links) {
    ssize_t size = ::readlink(path.c_str(), target, sizeof target);
    if (size <= 0 || static_cast<std::size_t>(size) == sizeof target) break;
    std::string next(target, static_cast<std::size_t>(size));
    path = next[0] == '/' ? next : directory_of(path) + next;
  }
  return path;
}

// ".NAME.XXXXXX" beside the file, NAME cut short where the directory's
// longest name would be exceeded.
std::string temporary_pattern(const std::string& path) {
  const std::string dir = directory_of(path);
  std::string base = path.substr(dir.size());
  const std::string suffix = ".XXXXXX";
  long longest = ::pathconf(dir.empty() ? "." : dir.c_str(), _PC_NAME_MAX);
  if (longest <= 0) longest = NAME_MAX;
  const std::size_t room = static_cast<std::size_t>(longest) - 1 - suffix.size();
  if (base.size() > room) base.resize(room);
  return dir + "." + base + suffix;
}

}  // namespace

void ByteWriter::write(std::string_view bytes) {
  if (buffer_.size() + bytes.size() > kBufferSize) flush();
  if (bytes.size() >= kBufferSize) {
    write_out(bytes);
    offset_ += bytes.size();
    return;
  }
  buffer_.append(bytes);
}

void ByteWriter::flush() {
  if (buffer_.empty()) return;
  write_out(buffer_);
  offset_ += buffer_.size();
  buffer_.clear();
}

class FdWriter final : public ByteWriter {
 public:
  FdWriter(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  ~FdWriter() override {
    if (fd_ > STDOUT_FILENO) ::close(fd_);
  }
  void close() {
    flush();
    if (fd_ > STDOUT_FILENO && ::close(fd_) != 0) {
      fd_ = -1;
      throw RenderError(system_error("write", name_));
    }
    fd_ = -1;
  }

 protected:
  void write_out(std::string_view bytes) override {
    if (!pcl::write_all(fd_, bytes.data(), bytes.size()))
      throw RenderError(system_error("write", name_));
  }

 private:
  int fd_;
  std::string name_;
};

OutputFiles::OutputFiles(int input_fd) {
  struct stat input;
  if (::fstat(input_fd, &input) == 0 && S_ISREG(input.st_mode)) {
    input_known_ = true;
    input_device_ = input.st_dev;
    input_inode_ = input.st_ino;
  }
}

OutputFiles::~OutputFiles() {
  current_.reset();
  for (const Pending& file : pending_) ::unlink(file.temporary.c_str());
  forget_removals();
}

void OutputFiles::close_current() {
  if (!current_) return;
  std::unique_ptr<FdWriter> writer = std::move(current_);
  writer->close();
}

ByteWriter& OutputFiles::open(const std::string& final_name) {
  close_current();
  struct stat target;
  const bool exists = ::stat(final_name.c_str(), &target) == 0;
  if (exists && !S_ISREG(target.st_mode)) {
    // A device or a FIFO takes the bytes as they come; a terminal, like
    // standard output when it is one, takes none.
    int fd = ::open(final_name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw RenderError(system_error("write", final_name));
    if (::isatty(fd)) {
      ::close(fd);
      throw RenderError("will not write to the terminal " + final_name +
                        "; use -o with a file or a pipe");
    }
    current_ = std::make_unique<FdWriter>(fd, final_name);
    return *current_;
  }
  if (exists && input_known_ && target.st_dev == input_device_ && target.st_ino == input_inode_)
    throw RenderError(final_name + " is the input");

  Pending file{"", follow_links(final_name), final_name, exists && target.st_nlink > 1};
  file.temporary = temporary_pattern(file.path);
  int fd;
  {
    // A signal between creating the file and noting its name would leave it.
    BlockedSignals blocked;
    fd = ::mkstemp(file.temporary.data());
    if (fd >= 0) remove_on_signal(file.temporary);
  }
  if (fd < 0) throw RenderError(system_error("create a file beside", final_name));
  pending_.push_back(file);
  current_ = std::make_unique<FdWriter>(fd, final_name);
  if (exists) {
    if (::fchown(fd, target.st_uid, target.st_gid) != 0) {
      // Not ours to give away: the file becomes ours, as a new one would.
    }
    ::fchmod(fd, target.st_mode & 07777);
  } else {
    // mkstemp makes the file private; a new file gets the usual permissions.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  return *current_;
}

ByteWriter& OutputFiles::open_standard_output() {
  close_current();
  current_ = std::make_unique<FdWriter>(STDOUT_FILENO, "standard output");
  return *current_;
}

void OutputFiles::commit() {
  close_current();
  for (const Pending& file : pending_) place(file);
  pending_.clear();
  forget_removals();
}

// Renaming would break the other links of a file, so its new bytes are
// copied into it instead.
void OutputFiles::place(const Pending& file) {
  if (!file.write_into) {
    if (::rename(file.temporary.c_str(), file.path.c_str()) != 0)
      throw RenderError(system_error("write", file.name));
    return;
  }
  int from = ::open(file.temporary.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) throw RenderError(system_error("read", file.temporary));
  int to = ::open(file.path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (to < 0) {
    ::close(from);
    throw RenderError(system_error("write", file.name));
  }
  FdWriter writer(to, file.name);
  char buffer[1 << 16];
  ssize_t got;
  while ((got = ::read(from, buffer, sizeof buffer)) > 0)
    writer.write(std::string_view(buffer, static_cast<std::size_t>(got)));
  if (got < 0) {
    std::string message = system_error("read", file.temporary);
    ::close(from);
    throw RenderError(message);
  }
  ::close(from);
  writer.close();
  ::unlink(file.temporary.c_str());
}

}  // namespace tessel::render
