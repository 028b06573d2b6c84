#ifndef TESSEL_PLATFORM_PRINT_SERVICE_H
#define TESSEL_PLATFORM_PRINT_SERVICE_H

#include <memory>
#include <string>
#include <vector>

namespace tessel {

// What the spooler says about a queue.
struct PrintQueue {
  std::string name;
  std::string make_and_model;        // "Local Raw Printer" for a raw queue
  std::vector<std::string> formats;  // the document formats it takes
  std::string media;                 // its default paper; empty when it names none
};

struct QueueLookup {
  enum class Status {
    found,
    no_scheduler,  // no spooler answers: not running, or not CUPS
    unknown,       // PRINTER or LPDEST names a queue the spooler lacks
    no_default,    // nothing names a queue, or the default is gone
  };
  Status status = Status::no_scheduler;
  PrintQueue queue;    // when found
  std::string name;    // the queue asked for, when unknown
  std::string reason;  // the spooler's words, when not found
};

// The print spooler, asked through its library rather than through the
// output of its commands. Tests stand in for it.
class PrintService {
 public:
  virtual ~PrintService() = default;
  // The queue lp would choose: PRINTER or LPDEST, the lpoptions default,
  // the server's default.
  virtual QueueLookup find_queue() = 0;
  // Sends the document read from fd, from its start, as one job with this
  // title; empty when the queue took it, otherwise the spooler's reason.
  virtual std::string submit(const std::string& queue, int fd, const std::string& format,
                             const std::string& title) = 0;
};

// CUPS, through libcups.
std::unique_ptr<PrintService> cups_print_service();

}  // namespace tessel

#endif
