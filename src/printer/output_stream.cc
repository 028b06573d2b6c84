/*
 * Fills one of two buffers of kBufferSize. When it is full, hand_over passes it to a
 * BackgroundWriter and goes on in the other. The writer is made on first use, and buffers are
 * written synchronously if no thread can be started. flush drains the writer; close then ends the
 * device.
 */
#include "printer/output_stream.h"

#include <cstring>
#include <system_error>

namespace tessel {

OutputStream::OutputStream(std::unique_ptr<OutputDevice> device)
    : device_(std::move(device)),
      buffer_(new char[kBufferSize]),
      in_flight_(new char[kBufferSize]) {}

// The writer stops before the buffers and the device go away.
OutputStream::~OutputStream() { writer_.reset(); }

void OutputStream::write_text(std::string_view text) {
  size_t start = 0;
  for (;;) {
    size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) break;
    // "a\nb" goes out as "a", "\r\n", "b".
    write_raw(text.substr(start, lf - start));
    write_raw("\r\n");
    start = lf + 1;
  }
  write_raw(text.substr(start));
}

void OutputStream::write_raw(std::string_view bytes) {
  while (!bytes.empty()) {
    if (used_ == kBufferSize) hand_over();
    size_t n = std::min(bytes.size(), kBufferSize - used_);
    std::memcpy(buffer_.get() + used_, bytes.data(), n);
    used_ += n;
    bytes.remove_prefix(n);
  }
}

void OutputStream::hand_over() {
  size_t n = used_;
  // used_ is cleared even when broken, so later bytes are discarded instead of filling the buffer.
  used_ = 0;
  if (broken_ || n == 0) return;
  if (!writer_ && !write_in_turn_) {
    try {
      writer_ = std::make_unique<BackgroundWriter>(*device_);
    } catch (const std::system_error&) {
      write_in_turn_ = true;
    }
  }
  if (write_in_turn_) {
    if (!device_->write(buffer_.get(), n)) broken_ = true;
    return;
  }
  // submit waits for the previous write before returning, so the buffer swapped back into buffer_
  // is free to fill once hand_over returns.
  std::swap(buffer_, in_flight_);
  if (!writer_->submit(in_flight_.get(), n)) broken_ = true;
}

bool OutputStream::flush() {
  hand_over();
  if (!broken_ && writer_ && !writer_->wait()) broken_ = true;
  return !broken_;
}

bool OutputStream::close() {
  if (!flush()) return false;
  // The writer thread is stopped and joined before the device is closed.
  writer_.reset();
  if (!device_->close()) broken_ = true;
  return !broken_;
}

}  // namespace tessel
