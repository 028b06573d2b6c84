/*
 * An output device for tests that keeps every written byte in a string, can be made to fail once a
 * set byte count is reached, and records whether it was closed.
 */
#ifndef TESSEL_TESTS_SUPPORT_MEMORY_DEVICE_H
#define TESSEL_TESTS_SUPPORT_MEMORY_DEVICE_H

#include <string>

#include "platform/output_device.h"

namespace tessel {

// Collects the output in memory, for tests.
class MemoryDevice : public OutputDevice {
 public:
  bool write(const char* data, size_t size) override;
  bool close() override { closed_ = true; return true; }
  void fail_after(size_t bytes) { fail_after_ = bytes; }
  const std::string& bytes() const { return bytes_; }
  bool closed() const { return closed_; }

 private:
  std::string bytes_;
  // The default npos sets no practical limit on writes.
  size_t fail_after_ = std::string::npos;
  bool closed_ = false;
};

}  // namespace tessel

#endif
