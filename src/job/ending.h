#ifndef TESSEL_JOB_ENDING_H
#define TESSEL_JOB_ENDING_H

#include <optional>
#include <string>

#include "printer/output_stream.h"

namespace tessel {

// How a run ends: its exit code, what the console says first, and whether
// the printed job is handed over (closed, and so spooled or submitted).
struct Ending {
  int code = 1;
  std::string message;
  bool deliver = false;
};

// What a step of the run returns: nothing while the run goes on, else how
// it ends. The steps hand it up to Run::end(), the one place a run ends,
// and none may drop it.
struct [[nodiscard]] Stop : std::optional<Ending> {
  using std::optional<Ending>::optional;
};

// A failure: the job is left unfinished, so a queue never gets half of one.
inline Ending failure(std::string message = "") { return {1, std::move(message), false}; }

// The end of a run that printed every file it found: the job is handed
// over whole, and the code is 1 when some named file was not there.
inline Ending printed(bool some_name_failed) { return {some_name_failed ? 1 : 0, "", true}; }

constexpr const char* kWriteFailed = "cannot write to printer\n";

// What the console says when the output could not be finished: the
// device's reason (a spooler that refused the job), or kWriteFailed.
std::string close_failure(const OutputStream& output);

}  // namespace tessel

#endif
