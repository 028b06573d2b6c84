#ifndef TESSEL_PLATFORM_QUEUE_DEVICE_H
#define TESSEL_PLATFORM_QUEUE_DEVICE_H

#include <memory>
#include <string>

#include "platform/output_device.h"
#include "platform/print_service.h"

namespace tessel {

// A job for a spooler queue: where it goes and in what form.
struct QueueJob {
  std::string queue;
  std::string format;  // the document format it is submitted as
  std::string title;
  // For a queue that takes PDF: the program that draws the stream, and the
  // paper it draws on. Empty when the PCL stream goes as it is.
  std::string renderer;
  std::string paper;
};

// Keeps the PCL stream in a temporary file until the run closes it; then
// the job goes to the queue whole, drawn as PDF first when the queue needs
// it. A run that ends without closing it sends nothing. nullptr when no
// temporary file can be made.
std::unique_ptr<OutputDevice> open_queue_device(PrintService& service, QueueJob job);

// True when path is a program this user may run.
bool is_program(const std::string& path);

}  // namespace tessel

#endif
