/*
 * Serves a stream either from a file descriptor, refilled into buffer_ one 256 KiB block at a
 * time, or from the caller's memory, through one window begin_..end_. available() refills only
 * once the window is used up, and consume() moves both the window and the running offset. get,
 * peek and read are all built on that pair.
 */
#include "pcl/byte_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "pcl/fd_io.h"

namespace tessel::pcl {
namespace {
constexpr std::size_t kBlock = 1 << 18;
}

ByteReader::ByteReader(int fd) : fd_(fd), buffer_(kBlock) {}

// fd_ stays -1, so fill() never reads and the stream ends at the end of bytes; the viewed memory
// must outlive the reader.
ByteReader::ByteReader(std::string_view bytes) : memory_(bytes), end_(bytes.size()) {}

bool ByteReader::fill() {
  if (begin_ < end_) return true;
  if (fd_ < 0 || read_error_ != 0) return false;
  ssize_t got = read_some(fd_, buffer_.data(), buffer_.size());
  // Storing errno stops every later fill, so a failed read ends the stream for good; a read of
  // zero bytes (end of file) also returns false but leaves read_error_ at 0.
  if (got < 0) read_error_ = errno;
  if (got <= 0) return false;
  begin_ = 0;
  end_ = static_cast<std::size_t>(got);
  return true;
}

std::string_view ByteReader::available() {
  if (!fill()) return {};
  const char* base = fd_ < 0 ? memory_.data() : buffer_.data();
  return {base + begin_, end_ - begin_};
}

// n must not exceed available().size(); the window is not checked here.
void ByteReader::consume(std::size_t n) {
  begin_ += n;
  offset_ += n;
}

int ByteReader::get() {
  int byte = peek();
  if (byte >= 0) consume(1);
  return byte;
}

int ByteReader::peek() {
  std::string_view bytes = available();
  return bytes.empty() ? -1 : static_cast<unsigned char>(bytes.front());
}

void ByteReader::read(std::size_t n, std::vector<std::uint8_t>& out) {
  out.clear();
  while (out.size() < n) {
    std::string_view bytes = available();
    if (bytes.empty()) return;
    std::size_t take = std::min(bytes.size(), n - out.size());
    out.insert(out.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(take));
    consume(take);
  }
}

}  // namespace tessel::pcl
