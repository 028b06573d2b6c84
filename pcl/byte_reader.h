#ifndef TESSEL_PCL_BYTE_READER_H
#define TESSEL_PCL_BYTE_READER_H

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tessel::pcl {

// A PCL stream, read from a file descriptor (or held in memory) a large
// block at a time, with the offset of every byte from the stream's start.
// A failed read ends the stream; read_error() tells it from the true end.
class ByteReader {
 public:
  explicit ByteReader(int fd);
  explicit ByteReader(std::string_view bytes);

  // The bytes buffered and not yet taken; empty only at the end of the
  // stream.
  std::string_view available();
  void consume(std::size_t n);
  std::uint64_t offset() const { return offset_; }

  // The next byte, or -1 at the end of the stream.
  int get();
  int peek();
  // Up to n bytes into out (replacing its contents); fewer only at the end.
  void read(std::size_t n, std::vector<std::uint8_t>& out);

  // The errno of the read that failed, or 0.
  int read_error() const { return read_error_; }

 private:
  bool fill();

  int fd_ = -1;
  std::vector<char> buffer_;
  std::string_view memory_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::uint64_t offset_ = 0;
  int read_error_ = 0;
};

}  // namespace tessel::pcl

#endif
