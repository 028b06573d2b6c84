#ifndef TESSEL_JOB_EXIT_H
#define TESSEL_JOB_EXIT_H

namespace tessel {

struct Job;

// Unwinds to the driver's top, which ends the run with this code.
struct ExitRequest {
  int code;
};

// The one way out of a run: resets the printer, waits for a key after a
// failure, closes the streams after success.
[[noreturn]] void finish_and_exit(Job& job, int code);

}  // namespace tessel

#endif
