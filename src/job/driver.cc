#include "job/driver.h"

#include "input/input_sequence.h"
#include "job/command_line.h"
#include "job/exit.h"
#include "job/job.h"
#include "page/compose.h"
#include "platform/dir_search.h"
#include "platform/output_device.h"
#include "platform/self_path.h"
#include "printer/font.h"
#include "printer/printer.h"
#include "store/defaults.h"

namespace tessel {
namespace {

constexpr size_t TYPED_LINE_LENGTH = 79;

void choose_console_stream(Job& job) {
  job.console.use_error_stream(names_standard_output(job.settings.output_name));
}

[[noreturn]] void fail(Job& job, const char* message) {
  job.console.write(message);
  finish_and_exit(job, 1);
}

// Checked once the output exists (it may be created by this run), and
// before anything is written to it.
void refuse_output_as_input(Job& job) {
  std::string name = input_that_is_the_output(job);
  if (name.empty()) return;
  job.printer.output_stream.reset();  // nothing sent, not even the reset
  fail(job, format("%s is the output file\n", name.c_str()).c_str());
}

void open_first_input(Job& job) {
  if (open_next_input(job) != 0) fail(job, "filename error\n");
}

// The odd pages must reach the printer before the user turns the paper
// over. The spooler prints nothing until its job ends, so its job is ended
// here and the even pages go out as a job of their own.
void hand_odd_pages_over(Job& job) {
  if (!names_print_spooler(job.settings.output_name)) {
    job.printer.output_stream->flush();
    return;
  }
  bool sent = restore_printer(job) && job.printer.output_stream->close();
  job.printer.output_stream.reset();
  if (!sent) fail(job, "cannot write to printer\n");
}

void start_even_pages(Job& job) {
  if (job.printer.output_stream) return;
  reopen_font_file(job);
  open_printer(job);
  send_printer_setup(job);
  job.printer.last_horizontal_setup.reset();
}

// The second pass composes the same pages again from the first file.
void restart_input(Job& job) {
  start_even_pages(job);
  job.page_counter = 0;
  job.composer.source_line_count = 0;
  job.composer.pending_delimiter = 0;
  job.composer.source_page_just_ended = false;
  job.composer.last_page_full = false;
  job.input.input_stream.reset();
  job.file_index = 0;
  open_first_input(job);
}

void drive(Job& job, const std::vector<std::string_view>& args) {
  choose_console_stream(job);
  if (help_requested(job, args)) print_help(job);
  parse_command_line(job, args);
  choose_console_stream(job);
  locate_program_path(job);
  if (job.settings.defaults_mode != 0) run_defaults_mode(job);
  if (job.settings.ask_filenames != 0) read_typed_names(job);
  job.program_dir_length = directory_prefix_length(job.program_path);
  validate_settings(job);
  check_page_geometry(job);
  format_vmi_command(job);
  open_font_file(job);
  if (job.file_names.empty()) fail(job, "no filenames specified\n");
  job.file_index = 0;
  open_printer(job);
  refuse_output_as_input(job);
  send_printer_setup(job);
  open_first_input(job);
  job.row_format_width = job.settings.column_width;
  for (;;) {
    run_pass(job);
    if (job.input.read_failed) fail(job, "filename error\n");
    int16_t pass = job.settings.odd_even;
    job.settings.odd_even = wrap16(pass + 1);
    if (pass != 0) finish_and_exit(job, 0);
    ask_for_even_pass(job);
    restart_input(job);
  }
}

}  // namespace

void locate_program_path(Job& job) {
  if (job.program_path.empty()) job.program_path = executable_path();
  // The fonts and the stored defaults are those beside the program; they
  // are never looked for anywhere else.
  if (job.program_path.empty()) fail(job, "cannot find the program's directory\n");
}

void read_typed_names(Job& job) {
  job.console.write("\nEnter path\\filenames to print (separated by spaces).Wildcards OK:\n");
  std::string line;
  auto ends_line = [](int byte) { return byte == -1 || byte == '\n' || byte == 26; };
  int byte = 0;
  for (size_t read = 0; read < TYPED_LINE_LENGTH; ++read) {
    byte = job.console.read_line_byte();
    if (ends_line(byte)) break;
    if (byte != '\r') line += static_cast<char>(byte);
  }
  // The rest of an over-long line is dropped with it, so that it cannot
  // answer a later prompt.
  while (!ends_line(byte)) byte = job.console.read_line_byte();
  line.resize(line.find('\0') == std::string::npos ? line.size() : line.find('\0'));
  if (line.empty()) return;
  size_t start = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == ' ' || line[i] == ',' || line[i] == ';') {
      job.file_names.push_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
  job.file_names.push_back(line.substr(start));
}

void run_pass(Job& job) {
  for (;;) {
    int64_t n = job.page_counter;
    job.page_counter = n + 1;
    if (!(n < job.settings.skip_pages)) break;
    if (compose_page(job) == 0) break;
  }
  while (compose_page(job) != 0) emit_page(job);
  if (!job.composer.page_is_spare) emit_page(job);
}

void ask_for_even_pass(Job& job) {
  hand_odd_pages_over(job);
  job.console.write("\nYou have just printed the odd# pages. When you are ready to print");
  job.console.write("\nthe even# pages press Y. If you want to exit TESSEL,instead,press X:\n");
  for (;;) {
    int key = job.console.read_key();
    // With nobody left to answer, stop rather than wait forever.
    if (key == -1 || key == 'x' || key == 'X') finish_and_exit(job, 0);
    if (key == 'y' || key == 'Y') return;
  }
}

int run_job(Job& job, const std::vector<std::string_view>& args) {
  try {
    try {
      drive(job, args);
    } catch (const OutputFailure&) {
      fail(job, "cannot write to printer\n");
    }
  } catch (const ExitRequest& request) {
    return request.code;
  }
  return 0;
}

}  // namespace tessel
