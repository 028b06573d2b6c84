#ifndef TESSEL_INPUT_INPUT_STREAM_H
#define TESSEL_INPUT_INPUT_STREAM_H

#include <memory>

#include "platform/byte_source.h"

namespace tessel {

// The current input file, read as raw bytes through our own buffer.
// A read error counts as the end of the file.
class InputStream {
 public:
  enum class State { none, open, finished };

  // The most one read of the file brings.
  static constexpr size_t kReadSize = 1 << 18;

  // Readable bytes past the end of what buffered() holds, so that a scan
  // may load whole blocks and ignore what lies beyond the end.
  static constexpr size_t kScanSlack = 64;

  // Zeroed once, so the slack never holds bytes that were never written.
  InputStream() : buffer_(new char[kBufferSize + kScanSlack]()) {}

  State state() const { return state_; }
  bool read_error() const { return read_error_; }
  void open(std::unique_ptr<ByteSource> source);
  // Closes the file; reads then report the end.
  void finish();
  void reset() { finish(); state_ = State::none; }

  // The next byte, 0..255, or -1 at the end.
  int get() {
    if (position_ < end_) return static_cast<unsigned char>(buffer_[position_++]);
    return refill();
  }
  // Puts back the byte get() last returned (not -1).
  void unget() { --position_; }

  // The bytes buffered and not yet read, for callers that scan a run of
  // bytes at once; skip() consumes n of them. kScanSlack bytes past them
  // may be read too.
  const char* buffered() const { return buffer_.get() + position_; }
  size_t buffered_size() const { return end_ - position_; }
  void skip(size_t n) { position_ += n; }

 private:
  int refill();
  // Measured: fewer, larger reads cost less system time up to here; at a
  // mebibyte the buffer falls out of the cache and it costs more again.
  static constexpr size_t kBufferSize = kReadSize;
  std::unique_ptr<ByteSource> source_;
  std::unique_ptr<char[]> buffer_;
  size_t position_ = 0;
  size_t end_ = 0;
  State state_ = State::none;
  bool read_error_ = false;
};

}  // namespace tessel

#endif
