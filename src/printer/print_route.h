#ifndef TESSEL_PRINTER_PRINT_ROUTE_H
#define TESSEL_PRINTER_PRINT_ROUTE_H

#include <string>

#include "platform/print_service.h"

namespace tessel {

// How the job reaches the spooler's queue.
struct PrintRoute {
  enum class Kind {
    pipe_to_lp,     // no scheduler to ask: "lp -o raw", which reports its own errors
    pcl,            // the PCL stream, unchanged
    pdf,            // the same pages drawn as PDF
    unknown_queue,  // PRINTER or LPDEST names no queue
    no_queue,       // nothing names a queue
    neither,        // the queue takes neither PCL nor PDF
  };
  Kind kind;
  std::string format;  // the document format submitted, for pcl and pdf
};

// A raw queue, or one that takes PCL, gets the stream as it is; otherwise
// one that takes PDF gets PDF.
PrintRoute choose_route(const QueueLookup& lookup);

// The document formats a queue takes, for a message: "a, b, c".
std::string format_list(const PrintQueue& queue);

}  // namespace tessel

#endif
