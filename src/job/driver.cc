#include "job/driver.h"

#include <cstring>

#include "input/input_sequence.h"
#include "job/command_line.h"
#include "job/exit.h"
#include "page/automargin.h"
#include "page/compose.h"
#include "page/emit.h"
#include "platform/dir_search.h"
#include "platform/format.h"
#include "platform/output_device.h"
#include "platform/queue_device.h"
#include "platform/rewritable_file.h"
#include "platform/self_path.h"
#include "platform/system_paper.h"
#include "printer/font.h"
#include "printer/print_route.h"
#include "printer/printer.h"
#include "store/defaults.h"

namespace tessel {
namespace {

constexpr size_t TYPED_LINE_LENGTH = 79;
constexpr const char* kGeometryOutOfRange = "page geometry out of range\n";

// Why the input ended in failure: a stream that could not be copied says
// why; any other file that was found but not read is a filename error.
std::string input_failure(const InputSequence& input) {
  if (!input.copy_failure) return "filename error\n";
  std::string source = printable_name(input.copy_failure->source);
  const CopyProblem& problem = input.copy_failure->problem;
  if (problem.kind == CopyProblem::Kind::unreadable)
    return format("cannot read %s: %s\n", source.c_str(), std::strerror(problem.error));
  std::string why = problem.kind == CopyProblem::Kind::too_long
                        ? format("longer than %d MiB", static_cast<int>(kMaxCopyBytes >> 20))
                        : std::strerror(problem.error);
  return format("cannot copy %s to %s: %s\n", source.c_str(), temporary_directory().c_str(),
                why.c_str());
}

void choose_console_stream(Job& job) {
  job.console.use_error_stream(names_standard_output(job.settings.output_name));
}

void check_output(Job& job) {
  if (job.printer.output_stream->broken()) fail(job, kWriteFailed);
}

// Automargin reads the new file once to fit the layout to it, then from
// its start again to print it.
Layout fit_automargin(Job& job) {
  Layout layout = measure_automargin(job.settings, job.pass, job.input.input_stream);
  reopen_current_input(job.input);
  job.console.write(format("margin=%d, column width=%d ", layout.left_margin, layout.column_width));
  return layout;
}

// Opens the next input file and sends the layout it is printed with.
// Failures become the stop message, for the driver to end the run with
// once the composer has handed control back.
NextFile open_next_file(Job& job) {
  job.composer.start_file();
  if (open_next_input(job.input, job.console) == InputOpen::none) return {NextFile::none};
  if (job.settings.automargin != 0) job.file_layout = fit_automargin(job);
  if (!job.printer.set_up) send_printer_setup(job.printer);
  if (send_horizontal_setup(job.printer, job.file_layout) == HorizontalSetup::out_of_range) {
    job.stop_message = kGeometryOutOfRange;
    return {NextFile::stop};
  }
  if (job.printer.output_stream->broken()) {
    job.stop_message = kWriteFailed;
    return {NextFile::stop};
  }
  return {NextFile::opened, job.file_layout};
}

class DriverFileSwitch final : public FileSwitch {
 public:
  explicit DriverFileSwitch(Job& job) : job_(job) {}
  NextFile open_next_file() override { return tessel::open_next_file(job_); }

 private:
  Job& job_;
};

bool compose_next_page(Job& job) {
  DriverFileSwitch files(job);
  PageEnd end =
      compose_page(job.composer, job.settings, job.lines, job.file_layout, job.input, files);
  if (end == PageEnd::stopped) fail(job, job.stop_message);
  return end == PageEnd::more_input;
}

void pause_before_page(Job& job) {
  if (!job.printer.output_stream->flush()) fail(job, kWriteFailed);
  job.console.write("press any key when ready to print\n");
  job.console.press_any_key();
}

void print_page(Job& job) {
  if (job.settings.pause_before_page != 0) pause_before_page(job);
  const Layout& layout = job.composer.page_layout;
  if (job.printer.last_horizontal_setup != layout &&
      send_horizontal_setup(job.printer, layout) == HorizontalSetup::out_of_range)
    fail(job, kGeometryOutOfRange);
  write_page(*job.printer.output_stream, job.composer, job.settings, job.lines.per_page,
             job.page_counter);
  check_output(job);
}

// The pages are made for the paper the system is set up with; a size
// they cannot be made for is refused before anything is sent.
void choose_paper(Job& job, const std::string& name) {
  std::optional<Paper> paper = paper_named(name);
  if (!paper)
    fail(job, format("cannot print on %s paper: the pages are made for letter or a4\n",
                     name.c_str()).c_str());
  job.printer.paper = *paper;
}

// The queue shows the job under the names of its files.
std::string job_title(const Job& job) {
  std::string title;
  for (const std::string& name : job.input.file_names) title += (title.empty() ? "" : " ") + name;
  return title;
}

// The PDF for a queue that needs one is drawn by tessel-render, looked
// for where the fonts are: beside the program's own file.
std::string find_renderer(Job& job, const std::string& queue) {
  std::string path = job.program_path.substr(0, job.program_dir_length) + "tessel-render";
  if (!is_program(path))
    fail(job, format("printer queue %s takes PDF, not PCL, and tessel-render is not installed "
                     "beside tessel\n", queue.c_str()).c_str());
  return path;
}

std::unique_ptr<OutputStream> open_queue(Job& job, const PrintQueue& queue, const PrintRoute& route) {
  choose_paper(job, queue.media);
  QueueJob spooled{queue.name, route.format, job_title(job), "", ""};
  if (route.kind == PrintRoute::Kind::pdf) {
    spooled.renderer = find_renderer(job, queue.name);
    spooled.paper = job.printer.paper == Paper::a4 ? "a4" : "letter";
  }
  auto device = open_queue_device(*job.print_service, std::move(spooled));
  if (!device) return nullptr;
  return std::make_unique<OutputStream>(std::move(device));
}

// What CUPS says the queue takes decides what it is sent, before anything
// is sent; with no scheduler to ask, lp takes the stream as it always did.
std::unique_ptr<OutputStream> open_spooler(Job& job) {
  QueueLookup lookup = job.print_service->find_queue();
  PrintRoute route = choose_route(lookup);
  const char* name = lookup.queue.name.c_str();
  switch (route.kind) {
    case PrintRoute::Kind::pipe_to_lp:
      choose_paper(job, system_paper_name());
      return open_printer(job.settings.output_name);
    case PrintRoute::Kind::unknown_queue:
      fail(job, format("printer queue %s is not known to CUPS\n", lookup.name.c_str()).c_str());
    case PrintRoute::Kind::no_queue:
      fail(job, format("no printer queue to print on: %s\n", lookup.reason.c_str()).c_str());
    case PrintRoute::Kind::neither:
      fail(job, format("printer queue %s takes neither PCL nor PDF, only %s\n", name,
                       format_list(lookup.queue).c_str()).c_str());
    case PrintRoute::Kind::pcl:
    case PrintRoute::Kind::pdf:
      break;
  }
  return open_queue(job, lookup.queue, route);
}

std::unique_ptr<OutputStream> open_named_output(Job& job) {
  if (job.print_service && names_print_spooler(job.settings.output_name)) return open_spooler(job);
  choose_paper(job, system_paper_name());
  return open_printer(job.settings.output_name);
}

// Opens the output and learns which file it is, so that the file is never
// read as input. The check comes once the output exists (this run may
// create it) and before anything is written to it.
void open_output(Job& job) {
  job.printer.output_stream = open_named_output(job);
  job.printer.set_up = false;
  if (!job.printer.output_stream) fail(job, "cannot open printer\n");
  job.input.output_identity = job.printer.output_stream->identity();
  std::string name = input_that_is_the_output(job.input);
  if (name.empty()) return;
  job.printer.output_stream.reset();  // nothing sent, not even the reset
  fail(job, format("%s is the output file\n", name.c_str()).c_str());
}

// Reads the font whole, refusing one that is cut short before anything of
// it reaches the printer.
void load_chosen_font(Job& job) {
  if (load_font(job.printer.font) == FontLoad::unreadable)
    fail(job, format("cannot read font file %s\n", job.printer.font.path.c_str()).c_str());
}

void choose_font(Job& job) {
  std::string_view dir(job.program_path.data(), job.program_dir_length);
  job.printer.font = open_font_file(dir, job.settings, job.lines.per_page);
  if (!job.printer.font.stream)
    fail(job, format("cannot open font file %s\n", job.printer.font.path.c_str()).c_str());
  load_chosen_font(job);
  job.console.write(format("using font: %s\n", job.printer.font.path.c_str()));
}

// The odd pages must reach the printer before the user turns the paper
// over. The spooler prints nothing until its job ends, so its job is ended
// here and the even pages go out as a job of their own.
void hand_odd_pages_over(Job& job) {
  if (!names_print_spooler(job.settings.output_name)) {
    if (!job.printer.output_stream->flush()) fail(job, kWriteFailed);
    return;
  }
  bool sent = restore_printer(job.printer) && job.printer.output_stream->close();
  std::string failure = close_failure(*job.printer.output_stream);
  job.printer.output_stream.reset();
  if (!sent) fail(job, failure.c_str());
}

void start_even_pages(Job& job) {
  if (job.printer.output_stream) return;
  if (!reopen_font_file(job.printer.font))
    fail(job, format("cannot open font file %s\n", job.printer.font.path.c_str()).c_str());
  load_chosen_font(job);
  open_output(job);
  job.printer.last_horizontal_setup.reset();
}

// The second pass composes the same pages again from the first file.
void restart_input(Job& job) {
  start_even_pages(job);
  job.page_counter = 0;
  job.composer.restart_pass();
  restart_input_sequence(job.input);
  open_first_input(job);
}

void run_defaults_request(Job& job) {
  DiskFile executable(job.program_path);
  run_defaults_mode(job.console, job.settings, executable);
  finish_and_exit(job, 1);
}

void parse_arguments(Job& job, const std::vector<std::string_view>& args) {
  std::optional<std::string_view> bad = parse_command_line(job.settings, job.input.file_names, args);
  if (!bad) return;
  // A -Z- before the bad option already claimed standard output.
  choose_console_stream(job);
  job.console.write(format("\n%.*s is an invalid option\n", static_cast<int>(bad->size()), bad->data()));
  finish_and_exit(job, 1);
}

void check_settings(Job& job) {
  if (const char* failure = validate_settings(job.settings)) fail(job, failure);
  job.lines = page_lines(job.settings);
  job.file_layout = layout_of(job.settings);
  if (!page_geometry_valid(job.settings, job.lines)) fail(job, kGeometryOutOfRange);
  job.printer.vmi_command = format_vmi_command(job.settings, job.lines);
}

void locate_program_path(Job& job) {
  if (job.program_path.empty()) job.program_path = executable_path();
  // The fonts and the stored defaults are those beside the program; they
  // are never looked for anywhere else.
  if (job.program_path.empty()) fail(job, "cannot find the program's directory\n");
}

void ask_for_even_pass(Job& job) {
  hand_odd_pages_over(job);
  job.console.write("\nYou have just printed the odd# pages. When you are ready to print");
  job.console.write("\nthe even# pages press Y. If you want to exit TESSEL,instead,press X:\n");
  for (;;) {
    int key = job.console.read_key();
    // With nobody left to answer, stop rather than wait forever.
    if (key == -1 || key == 'x' || key == 'X') finish_printed_run(job, job.input.name_not_found);
    if (key == 'y' || key == 'Y') return;
  }
}

void drive(Job& job, const std::vector<std::string_view>& args) {
  choose_console_stream(job);
  if (help_requested(job.settings, args)) {
    print_help(job.console);
    finish_and_exit(job, 1);
  }
  parse_arguments(job, args);
  // Text on standard input is neither keys nor typed names.
  if (names_standard_input(job.input)) job.console.keep_off_standard_input();
  choose_console_stream(job);
  locate_program_path(job);
  if (job.settings.defaults_mode != 0) run_defaults_request(job);
  if (job.settings.ask_filenames != 0) read_typed_names(job);
  job.program_dir_length = directory_prefix_length(job.program_path);
  check_settings(job);
  // Automargin reads each file twice, and odd pages are followed by a
  // pass over the even ones: a stream's text is kept for that.
  job.pass = first_pass(job.settings);
  job.input.read_streams_again = job.settings.automargin != 0 || job.pass == Pass::odd;
  choose_font(job);
  if (job.input.file_names.empty()) fail(job, "no filenames specified\n");
  job.input.file_index = 0;
  open_output(job);
  open_first_input(job);
  for (;;) {
    run_pass(job);
    if (job.input.read_failed) fail(job, input_failure(job.input).c_str());
    if (job.pass != Pass::odd) finish_printed_run(job, job.input.name_not_found);
    ask_for_even_pass(job);
    job.pass = Pass::even;
    restart_input(job);
  }
}

}  // namespace

void open_first_input(Job& job) {
  switch (open_next_file(job).kind) {
    case NextFile::opened: return;
    case NextFile::none: fail(job, input_failure(job.input).c_str());
    case NextFile::stop: fail(job, job.stop_message);
  }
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
      job.input.file_names.push_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
  job.input.file_names.push_back(line.substr(start));
}

void run_pass(Job& job, PassObserver* observer) {
  auto composed = [&](bool more) {
    if (observer) observer->page_composed(job);
    return more;
  };
  for (;;) {
    int64_t n = job.page_counter;
    job.page_counter = n + 1;
    if (!(n < job.settings.skip_pages)) break;
    if (!composed(compose_next_page(job))) break;
  }
  auto emit = [&] {
    if (observer) observer->page_emitting(job);
    emit_page(job);
    if (observer) observer->page_emitted(job);
  };
  while (composed(compose_next_page(job))) emit();
  if (!job.composer.page_is_spare) emit();
}

void emit_page(Job& job) {
  if (page_selected(job.page_counter, job.pass)) print_page(job);
  ++job.page_counter;
}

int run_job(Job& job, const std::vector<std::string_view>& args) {
  try {
    drive(job, args);
  } catch (const ExitRequest& request) {
    return request.code;
  }
  return 0;
}

}  // namespace tessel
