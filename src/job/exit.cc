#include "job/exit.h"

#include "platform/output_device.h"
#include "printer/printer.h"

namespace tessel {
namespace {

// A reader of standard output that goes away (`tessel -Z- f | head`) has
// had all it wanted: the run ends at once, with nothing more to say.
bool reader_left(const Job& job) {
  const auto& out = job.printer.output_stream;
  return out && out->reader_gone() && names_standard_output(job.settings.output_name);
}

// Ends the run with `code`. A job that printed all it could is handed over
// whole (closed, and so spooled or submitted) even when its code is 1
// because some named file was not there; any other failure leaves the job
// unfinished, so a queue never gets half of one.
[[noreturn]] void end_run(Job& job, int code, bool deliver) {
  bool restored = restore_printer(job.printer);
  if (reader_left(job)) throw ExitRequest{1};
  if (!restored) {
    if (code == 0) job.console.write(kWriteFailed);
    code = 1;
    deliver = false;
  }
  if (deliver) {
    job.input.input_stream.finish();
    if (job.printer.output_stream && !job.printer.output_stream->close()) {
      if (reader_left(job)) throw ExitRequest{1};
      job.console.write(close_failure(*job.printer.output_stream));
      job.printer.output_stream.reset();
      code = 1;
    }
  }
  if (code == 1) {
    job.console.write("\npress any key to continue");
    job.console.press_any_key();
  }
  throw ExitRequest{code};
}

}  // namespace

void finish_and_exit(Job& job, int code) { end_run(job, code, code == 0); }

void finish_printed_run(Job& job, bool some_name_failed) {
  end_run(job, some_name_failed ? 1 : 0, true);
}

std::string close_failure(const OutputStream& output) {
  std::string why = output.failure();
  return why.empty() ? kWriteFailed : why + "\n";
}

void fail(Job& job, const char* message) {
  if (reader_left(job)) throw ExitRequest{1};
  job.console.write(message);
  finish_and_exit(job, 1);
}

}  // namespace tessel
