/*
 * Keeps the current input file behind a byte buffer: open installs a source and clears the error
 * flag, finish drops it, and refill reloads the buffer when get runs dry.
 */
#include "input/input_stream.h"

namespace tessel {

void InputStream::open(std::unique_ptr<ByteSource> source) {
  source_ = std::move(source);
  position_ = end_ = 0;
  state_ = State::open;
  read_error_ = false;
}

void InputStream::finish() {
  source_.reset();
  position_ = end_ = 0;
  state_ = State::finished;
}

int InputStream::refill() {
  if (!source_) return -1;
  ssize_t got = source_->read(buffer_.get(), kBufferSize);
  if (got < 0) read_error_ = true;
  if (got <= 0) {
    position_ = end_ = 0;
    return -1;
  }
  // Byte 0 is returned here, so reading resumes at 1.
  position_ = 1;
  end_ = static_cast<size_t>(got);
  return static_cast<unsigned char>(buffer_[0]);
}

}  // namespace tessel
