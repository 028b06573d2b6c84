#ifndef TESSEL_JOB_EXIT_H
#define TESSEL_JOB_EXIT_H

#include <string>

#include "job/job.h"

namespace tessel {

// Unwinds to run_job(), which ends the run with this code. Only the
// driver throws it: every subsystem below reports failures as values.
struct ExitRequest {
  int code;
};

// The one way out of a run: resets the printer, waits for a key after a
// failure, closes the streams after success.
[[noreturn]] void finish_and_exit(Job& job, int code);

// The end of a run that printed every file it found: the job is handed
// over whole, and the code is 1 when some named file was not there.
[[noreturn]] void finish_printed_run(Job& job, bool some_name_failed);

// Says why on the console, then ends the run with exit code 1.
[[noreturn]] void fail(Job& job, const char* message);

constexpr const char* kWriteFailed = "cannot write to printer\n";

// What the console says when the output could not be finished: the
// device's reason (a spooler that refused the job), or kWriteFailed.
std::string close_failure(const OutputStream& output);

}  // namespace tessel

#endif
