#ifndef TESSEL_JOB_RUN_H
#define TESSEL_JOB_RUN_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "input/input_sequence.h"
#include "input/utf8_text.h"
#include "job/command_line.h"
#include "job/ending.h"
#include "page/composer_state.h"
#include "platform/console.h"
#include "platform/print_service.h"
#include "printer/print_route.h"
#include "printer/printer_state.h"
#include "settings/settings.h"

namespace tessel {

// What a run takes from the process that starts it.
struct RunSetup {
  // The defaults the command line starts from.
  Settings stored;
  // The spooler the printer output goes through; none: lp -o raw.
  PrintService* print_service = nullptr;
  // Set when the locale's text is UTF-8: the decoding of every input file.
  std::shared_ptr<Utf8Text> utf8;
};

class Run;

// Watches a pass page by page, for tests and fuzz targets that check every
// page the real loop makes.
class PassObserver {
 public:
  virtual ~PassObserver() = default;
  virtual void page_composed(const Run&) {}
  // Before and after a composed page is printed or passed over.
  virtual void page_printing(const Run&) {}
  virtual void page_printed(const Run&) {}
};

// One run of the program, from its command line to its exit code. Every
// step hands how the run must end up to end(), the only place a run ends.
class Run {
 public:
  Run(Console& console, const RunSetup& setup, const std::vector<std::string_view>& args);
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // Runs the job to its end and returns the exit code.
  int run();

  // The steps of a pass, for in-process callers that follow it page by
  // page. The pages go to `out`, which is taken as set up already.
  void print_into(std::unique_ptr<OutputStream> out);
  // Opens the first input file, announced and set up like every other.
  Stop open_first_input();
  // Passes over skip_pages pages, then composes and prints until the
  // input is exhausted.
  Stop run_pass(PassObserver* observer = nullptr);

  const Settings& settings() const { return settings_; }
  const PageLines& lines() const { return lines_; }
  Pass pass() const { return pass_; }
  // Number of the page being composed or printed in this pass, from 1.
  int64_t page_number() const { return page_counter_; }
  const ComposerState& composer() const { return composer_; }
  const PrinterState& printer() const { return printer_; }
  const InputSequence& input() const { return input_; }

 private:
  Run(Console& console, const RunSetup& setup, CommandLine line);

  Ending drive();
  Stop take_command_line();
  Stop locate_program_path();
  Ending run_defaults_request();
  Stop check_settings();
  Stop prepare_printing();
  Ending run_passes();
  // The one place a run ends (run_end.cc): resets the printer, waits for a
  // key after a failure, closes the output after success.
  int end(Ending ending);

  // The files, one after the other, and the pages (run.cc).
  class Files;
  struct Opened;
  Opened open_next_file();
  Layout fit_automargin();
  Stop compose_next_page(bool& more_input);
  Stop print_or_pass_over();
  Stop print_selected_page();
  Stop pause_before_page();
  Stop ask_for_even_pass();
  Stop restart_input();
  Stop check_output();

  // The output and the font (run_output.cc).
  Stop choose_font();
  Stop load_chosen_font();
  Stop open_output();
  Stop open_named_output();
  Stop open_spooler();
  Stop open_queue(const PrintQueue& queue, const PrintRoute& route);
  Stop choose_paper(const std::string& name);
  Stop hand_odd_pages_over();
  Stop start_even_pages();
  std::string job_title() const;

  bool reader_left() const;
  void choose_console_stream();

  Console& console_;
  PrintService* const print_service_;
  const bool help_;
  const std::optional<std::string_view> bad_option_;
  // What the command line asked for; nothing changes them.
  const Settings settings_;
  const PageLines lines_;
  // The layout of the file being read: the settings', or automargin's.
  Layout file_layout_;
  Pass pass_;

  // The executable's path and the length of its directory part.
  std::string program_path_;
  size_t program_dir_length_ = 0;

  // Not 16 bits: a long job's page numbers must not turn negative.
  int64_t page_counter_ = 0;

  PrinterState printer_;
  InputSequence input_;
  ComposerState composer_;
};

}  // namespace tessel

#endif
