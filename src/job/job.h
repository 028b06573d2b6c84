#ifndef TESSEL_JOB_JOB_H
#define TESSEL_JOB_JOB_H

#include <cstdint>
#include <string>

#include "input/input_sequence.h"
#include "page/composer_state.h"
#include "platform/console.h"
#include "platform/print_service.h"
#include "printer/printer_state.h"
#include "settings/settings.h"

namespace tessel {

// All the state of one run, which the driver hands out piece by piece to
// the subsystems.
struct Job {
  explicit Job(Console& c) : console(c) {}
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  Console& console;
  Settings settings;
  // What the settings make of a page, worked out once they are checked.
  PageLines lines{};
  // The layout of the file being read: the settings', or automargin's.
  Layout file_layout{};
  // The pages the pass under way prints.
  Pass pass = Pass::all;

  // The executable's path and the length of its directory part.
  std::string program_path;
  size_t program_dir_length = 0;

  // Number of the page being composed or emitted in this pass, from 1.
  // Not 16 bits: a long job's page numbers must not turn negative.
  int64_t page_counter = 0;

  PrinterState printer;
  // The spooler the printer output goes through; none: lp -o raw.
  PrintService* print_service = nullptr;
  InputSequence input;
  ComposerState composer;
  // Why a file switch during composing asked the run to stop.
  const char* stop_message = nullptr;
};

}  // namespace tessel

#endif
