#include <csignal>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "job/run.h"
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
  // Declared first, so that it outlives the run that uses it.
  std::unique_ptr<tessel::PrintService> cups;
  std::unique_ptr<tessel::Run> run;
  try {
    cups = tessel::cups_print_service();
    tessel::RunSetup setup;
    setup.stored = tessel::stored_settings();
    setup.print_service = cups.get();
    // The locale is chosen once: its text encoding holds for every file.
    if (tessel::adopt_text_locale()) setup.utf8 = std::make_shared<tessel::Utf8Text>();
    std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    run = std::make_unique<tessel::Run>(console, setup, args);
  } catch (const std::bad_alloc&) {
    console.write("not enough memory\n");
    return 2;
  }
  return run->run();
}
