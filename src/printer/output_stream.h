#ifndef TESSEL_PRINTER_OUTPUT_STREAM_H
#define TESSEL_PRINTER_OUTPUT_STREAM_H

#include <cassert>
#include <memory>
#include <string>
#include <string_view>

#include "platform/output_device.h"
#include "printer/background_writer.h"

namespace tessel {

// The buffered PCL byte stream. Text writes put a CR before every LF, as
// the printer expects line ends; raw writes pass bytes through untouched.
// When the printer or output file stops taking bytes the stream breaks:
// it swallows every later byte, and broken() tells the driver, which
// checks it after each step that writes.
class OutputStream {
 public:
  explicit OutputStream(std::unique_ptr<OutputDevice> device);
  ~OutputStream();
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;

  void write_text(std::string_view text);
  void write_raw(std::string_view bytes);
  void put_raw(char byte) {
    if (used_ == kBufferSize) hand_over();
    buffer_[used_++] = byte;
  }
  // Room for at least n raw bytes (n at most kBufferSize), written
  // directly by a caller that fills whole rows; commit() tells how many it
  // used, never more than it reserved.
  char* reserve(size_t n) {
    assert(n <= kBufferSize);
    if (kBufferSize - used_ < n) hand_over();
    reserved_end_ = used_ + n;
    return buffer_.get() + used_;
  }
  void commit(size_t n) {
    assert(used_ + n <= reserved_end_);
    used_ += n;
  }

  // Delivers every byte written so far to the device; false when the
  // stream is broken.
  bool flush();
  // Flushes and ends the device; false on any failure.
  bool close();
  bool broken() const { return broken_; }
  // Broken because the pipe it wrote into lost its reader.
  bool reader_gone() const { return broken_ && device_->reader_gone(); }
  // The device's own account of a failure to close, when it has one.
  std::string failure() const { return device_->failure(); }
  std::optional<FileIdentity> identity() const { return device_->identity(); }

  // Measured: fewer, larger writes cost less system time up to here; at a
  // mebibyte the buffer falls out of the cache and it costs more again.
  static constexpr size_t kBufferSize = 1 << 18;

 private:
  // Passes the filled buffer to the writer and goes on in the other one.
  void hand_over();

  std::unique_ptr<OutputDevice> device_;
  std::unique_ptr<char[]> buffer_;
  // The buffer the writer may still be reading.
  std::unique_ptr<char[]> in_flight_;
  std::unique_ptr<BackgroundWriter> writer_;
  size_t used_ = 0;
  size_t reserved_end_ = 0;
  bool broken_ = false;
  // No thread could be started (a process or memory limit): buffers are
  // written in turn, the same bytes without the overlap.
  bool write_in_turn_ = false;
};

}  // namespace tessel

#endif
