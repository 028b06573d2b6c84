#include "printer/output_stream.h"

#include <cstring>

namespace tessel {

OutputStream::OutputStream(std::unique_ptr<OutputDevice> device)
    : device_(std::move(device)), buffer_(new char[kBufferSize]) {}

void OutputStream::write_text(std::string_view text) {
  size_t start = 0;
  for (;;) {
    size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) break;
    write_raw(text.substr(start, lf - start));
    write_raw("\r\n");
    start = lf + 1;
  }
  write_raw(text.substr(start));
}

void OutputStream::write_raw(std::string_view bytes) {
  while (!bytes.empty()) {
    if (used_ == kBufferSize) flush();
    size_t n = std::min(bytes.size(), kBufferSize - used_);
    std::memcpy(buffer_.get() + used_, bytes.data(), n);
    used_ += n;
    bytes.remove_prefix(n);
  }
}

void OutputStream::flush() {
  size_t n = used_;
  used_ = 0;
  if (broken_ || n == 0) return;
  if (!device_->write(buffer_.get(), n)) {
    broken_ = true;
    throw OutputFailure{};
  }
}

bool OutputStream::close() {
  if (broken_) return false;
  try {
    flush();
  } catch (const OutputFailure&) {
    return false;
  }
  if (!device_->close()) broken_ = true;
  return !broken_;
}

}  // namespace tessel
