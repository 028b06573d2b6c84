#include "job/exit.h"

#include "printer/printer.h"

namespace tessel {

void finish_and_exit(Job& job, int code) {
  if (!restore_printer(job.printer) && code == 0) {
    job.console.write(kWriteFailed);
    code = 1;
  }
  if (code == 1) {
    job.console.write("\npress any key to continue");
    job.console.read_key();
    throw ExitRequest{1};
  }
  job.input.input_stream.finish();
  if (job.printer.output_stream && !job.printer.output_stream->close()) {
    job.console.write(kWriteFailed);
    job.printer.output_stream.reset();
    finish_and_exit(job, 1);
  }
  throw ExitRequest{code};
}

void fail(Job& job, const char* message) {
  job.console.write(message);
  finish_and_exit(job, 1);
}

}  // namespace tessel
