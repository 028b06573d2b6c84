/*
 * Reads a file as raw bytes: open_file_source opens it read-only and hands the descriptor to a
 * FileSource, which owns it, reads through read_some and closes it when destroyed.
 */
#include "platform/byte_source.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/fd_io.h"

namespace tessel {
namespace {

class FileSource : public ByteSource {
 public:
  explicit FileSource(int fd) : fd_(fd) {}
  ~FileSource() override { close(fd_); }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  ssize_t read(char* data, size_t size) override {
    return read_some(fd_, data, size);
  }

 private:
  int fd_;
};

}  // namespace

std::unique_ptr<ByteSource> open_file_source(const std::string& path) {
  // O_CLOEXEC keeps the descriptor out of any program this process later executes.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  return std::make_unique<FileSource>(fd);
}

}  // namespace tessel
