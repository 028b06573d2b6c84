#ifndef TESSEL_PRINTER_BACKGROUND_WRITER_H
#define TESSEL_PRINTER_BACKGROUND_WRITER_H

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

#include "platform/output_device.h"

namespace tessel {

// Writes one buffer at a time to a device on a thread of its own, so the
// kernel's copy of the output overlaps the composing of the next buffer.
// Only one buffer is in flight: the caller may reuse a buffer once the
// next submit() or wait() has returned.
class BackgroundWriter {
 public:
  explicit BackgroundWriter(OutputDevice& device);
  ~BackgroundWriter();
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // Waits for the buffer in flight, then starts writing this one. False
  // (and nothing started) when an earlier write failed.
  bool submit(const char* data, size_t size);
  // Waits until the buffer in flight is written; false if any write failed.
  bool wait();

 private:
  void run();
  // Called with the lock held: waits until no buffer is in flight.
  void wait_idle(std::unique_lock<std::mutex>& lock);

  OutputDevice& device_;
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable work_done_;
  const char* data_ = nullptr;
  size_t size_ = 0;
  bool busy_ = false;
  bool failed_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace tessel

#endif
