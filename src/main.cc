#include <csignal>
#include <memory>
#include <string_view>
#include <vector>

#include "job/driver.h"
#include "job/job.h"
#include "platform/console.h"
#include "platform/fd_io.h"
#include "store/defaults.h"

int main(int argc, char** argv) {
  // A printer or pipe that goes away must give an error we can report,
  // not end the run silently.
  signal(SIGPIPE, SIG_IGN);
  tessel::ensure_standard_descriptors();
  tessel::TerminalConsole console;
  auto job = std::make_unique<tessel::Job>(console);
  job->settings = tessel::stored_settings();
  std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return tessel::run_job(*job, args);
}
