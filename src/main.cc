#include <csignal>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "job/driver.h"
#include "job/job.h"
#include "platform/console.h"
#include "platform/fd_io.h"
#include "platform/print_service.h"
#include "platform/text_locale.h"
#include "store/defaults.h"

int main(int argc, char** argv) {
  // A printer or pipe that goes away, or a file that reaches the size
  // limit, must give an error we can report, not end the run silently.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  tessel::ensure_standard_descriptors();
  tessel::TerminalConsole console;
  // Declared first, so that it outlives the job that uses it.
  std::unique_ptr<tessel::PrintService> cups;
  std::unique_ptr<tessel::Job> job;
  std::vector<std::string_view> args;
  try {
    job = std::make_unique<tessel::Job>(console);
    cups = tessel::cups_print_service();
    job->print_service = cups.get();
    args.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
    // The locale is chosen once: its text encoding holds for every file.
    if (tessel::adopt_text_locale()) job->input.utf8 = std::make_shared<tessel::Utf8Text>();
  } catch (const std::bad_alloc&) {
    console.write("not enough memory\n");
    return 2;
  }
  job->settings = tessel::stored_settings();
  return tessel::run_job(*job, args);
}
