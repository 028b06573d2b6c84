#ifndef TESSEL_JOB_JOB_H
#define TESSEL_JOB_JOB_H

#include <cstdint>
#include <string>
#include <vector>

#include "input/input_sequence.h"
#include "job/settings.h"
#include "page/page_buffer.h"
#include "platform/console.h"
#include "printer/printer_state.h"

namespace tessel {

// All the state of one run, handed by reference to every subsystem.
struct Job {
  explicit Job(Console& c) : console(c) {}
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  Console& console;
  Settings settings;

  // The names and patterns to print, and the next one to open.
  std::vector<std::string> file_names;
  size_t file_index = 0;

  // The executable's path and the length of its directory part.
  std::string program_path;
  size_t program_dir_length = 0;

  // Number of the page being composed or emitted in this pass, from 1.
  // Not 16 bits: a long job's page numbers must not turn negative.
  int64_t page_counter = 0;
  // The column width the current row format was made for.
  int16_t row_format_width = 0;

  PrinterState printer;
  InputSequence input;
  ComposerState composer;
};

}  // namespace tessel

#endif
