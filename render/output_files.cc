#include "render/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "render/render_error.h"

namespace tessel::render {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;

std::string system_error(const std::string& what, const std::string& name) {
  return "cannot " + what + " " + name + ": " + std::strerror(errno);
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
    while (!bytes.empty()) {
      ssize_t done = ::write(fd_, bytes.data(), bytes.size());
      if (done < 0 && errno == EINTR) continue;
      if (done <= 0) throw RenderError(system_error("write", name_));
      bytes.remove_prefix(static_cast<std::size_t>(done));
    }
  }

 private:
  int fd_;
  std::string name_;
};

OutputFiles::OutputFiles() = default;

OutputFiles::~OutputFiles() {
  current_.reset();
  for (const Pending& file : pending_) ::unlink(file.temporary.c_str());
}

void OutputFiles::close_current() {
  if (!current_) return;
  std::unique_ptr<FdWriter> writer = std::move(current_);
  writer->close();
}

ByteWriter& OutputFiles::open(const std::string& final_name) {
  close_current();
  std::string::size_type slash = final_name.rfind('/');
  std::string dir = slash == std::string::npos ? "" : final_name.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? final_name : final_name.substr(slash + 1);
  std::string temporary = dir + "." + base + ".XXXXXX";
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) throw RenderError(system_error("create a file beside", final_name));
  // mkstemp makes the file private; the result gets the usual permissions.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  pending_.push_back({temporary, final_name});
  current_ = std::make_unique<FdWriter>(fd, final_name);
  return *current_;
}

ByteWriter& OutputFiles::open_standard_output() {
  close_current();
  current_ = std::make_unique<FdWriter>(STDOUT_FILENO, "standard output");
  return *current_;
}

void OutputFiles::commit() {
  close_current();
  for (const Pending& file : pending_)
    if (::rename(file.temporary.c_str(), file.final_name.c_str()) != 0)
      throw RenderError(system_error("write", file.final_name));
  pending_.clear();
}

}  // namespace tessel::render
