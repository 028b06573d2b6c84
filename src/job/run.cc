#include "job/run.h"

#include <cstring>

#include "job/typed_names.h"
#include "page/automargin.h"
#include "page/compose.h"
#include "page/print_page.h"
#include "platform/dir_search.h"
#include "platform/format.h"
#include "platform/output_device.h"
#include "platform/rewritable_file.h"
#include "platform/self_path.h"
#include "printer/printer.h"
#include "store/defaults.h"

namespace tessel {
namespace {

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

}  // namespace

// The next file, or none; stop carries how the run ends when it must.
struct Run::Opened {
  NextFile next;
  Stop stop;
};

// The composer's way to the next file: the run's, with the reason to stop
// kept for the run to end with once the composer hands control back.
class Run::Files final : public FileSwitch {
 public:
  explicit Files(Run& run) : run_(run) {}
  NextFile open_next_file() override {
    Opened opened = run_.open_next_file();
    stop_ = std::move(opened.stop);
    return opened.next;
  }
  Stop stop() { return std::move(stop_); }

 private:
  Run& run_;
  Stop stop_;
};

Run::Run(Console& console, const RunSetup& setup, const std::vector<std::string_view>& args)
    : Run(console, setup, read_command_line(setup.stored, args)) {}

Run::Run(Console& console, const RunSetup& setup, CommandLine line)
    : console_(console),
      print_service_(setup.print_service),
      help_(line.help),
      bad_option_(line.bad_option),
      settings_(line.settings),
      lines_(page_lines(settings_)),
      file_layout_(layout_of(settings_)),
      pass_(first_pass(settings_)) {
  input_.file_names = std::move(line.file_names);
  input_.utf8 = setup.utf8;
}

int Run::run() { return end(drive()); }

void Run::print_into(std::unique_ptr<OutputStream> out) {
  printer_.output_stream = std::move(out);
  printer_.set_up = true;
}

void Run::choose_console_stream() {
  console_.use_error_stream(names_standard_output(settings_.output_name));
}

Ending Run::drive() {
  // With -Z- the console text moves off standard output, even for the
  // help screen and a bad option.
  choose_console_stream();
  if (Stop stop = take_command_line()) return *stop;
  if (settings_.defaults_mode != 0) return run_defaults_request();
  if (settings_.ask_filenames != 0) {
    std::vector<std::string> typed = read_typed_names(console_);
    input_.file_names.insert(input_.file_names.end(), typed.begin(), typed.end());
  }
  program_dir_length_ = directory_prefix_length(program_path_);
  if (Stop stop = check_settings()) return *stop;
  if (Stop stop = prepare_printing()) return *stop;
  return run_passes();
}

Stop Run::take_command_line() {
  if (help_) {
    print_help(console_);
    return failure();
  }
  if (bad_option_)
    return failure(format("\n%.*s is an invalid option\n", static_cast<int>(bad_option_->size()),
                          bad_option_->data()));
  // Text on standard input is neither keys nor typed names.
  if (names_standard_input(input_)) console_.keep_off_standard_input();
  return locate_program_path();
}

Stop Run::locate_program_path() {
  program_path_ = executable_path();
  // The fonts and the stored defaults are those beside the program; they
  // are never looked for anywhere else.
  if (program_path_.empty()) return failure("cannot find the program's directory\n");
  return std::nullopt;
}

Ending Run::run_defaults_request() {
  DiskFile executable(program_path_);
  switch (run_defaults_mode(console_, settings_, executable)) {
    // The store has said what it did or why it could not; either way the
    // run ends there, and with code 1.
    case DefaultsRun::listed:
    case DefaultsRun::refused:
      break;
  }
  return failure();
}

Stop Run::check_settings() {
  if (const char* why = validate_settings(settings_)) return failure(why);
  if (!page_geometry_valid(settings_, lines_)) return failure(kGeometryOutOfRange);
  printer_.vmi_command = format_vmi_command(settings_, lines_);
  return std::nullopt;
}

Stop Run::prepare_printing() {
  // Automargin reads each file twice, and odd pages are followed by a
  // pass over the even ones: a stream's text is kept for that.
  input_.read_streams_again = settings_.automargin != 0 || pass_ == Pass::odd;
  if (Stop stop = choose_font()) return stop;
  if (input_.file_names.empty()) return failure("no filenames specified\n");
  input_.file_index = 0;
  if (Stop stop = open_output()) return stop;
  return open_first_input();
}

Ending Run::run_passes() {
  for (;;) {
    if (Stop stop = run_pass()) return *stop;
    if (input_.read_failed) return failure(input_failure(input_));
    if (pass_ != Pass::odd) return printed(input_.name_not_found);
    if (Stop stop = ask_for_even_pass()) return *stop;
    pass_ = Pass::even;
    if (Stop stop = restart_input()) return *stop;
  }
}

Stop Run::check_output() {
  if (printer_.output_stream->broken()) return failure(kWriteFailed);
  return std::nullopt;
}

// Automargin reads the new file once to fit the layout to it, then from
// its start again to print it.
Layout Run::fit_automargin() {
  Layout layout = measure_automargin(settings_, pass_, input_.input_stream);
  reopen_current_input(input_);
  console_.write(format("margin=%d, column width=%d ", layout.left_margin, layout.column_width));
  return layout;
}

// Opens the next input file and sends the layout it is printed with.
Run::Opened Run::open_next_file() {
  composer_.start_file();
  if (open_next_input(input_, console_) == InputOpen::none) return {{NextFile::none}, {}};
  if (settings_.automargin != 0) file_layout_ = fit_automargin();
  if (!printer_.set_up) send_printer_setup(printer_);
  if (send_horizontal_setup(printer_, file_layout_) == HorizontalSetup::out_of_range)
    return {{NextFile::stop}, failure(kGeometryOutOfRange)};
  if (printer_.output_stream->broken()) return {{NextFile::stop}, failure(kWriteFailed)};
  return {{NextFile::opened, file_layout_}, {}};
}

Stop Run::open_first_input() {
  Opened opened = open_next_file();
  switch (opened.next.kind) {
    case NextFile::opened: break;
    case NextFile::none: return failure(input_failure(input_));
    case NextFile::stop: return opened.stop;
  }
  return std::nullopt;
}

Stop Run::compose_next_page(bool& more_input) {
  Files files(*this);
  PageEnd end = compose_page(composer_, settings_, lines_, file_layout_, input_, files);
  if (end == PageEnd::stopped) return files.stop();
  more_input = end == PageEnd::more_input;
  return std::nullopt;
}

Stop Run::run_pass(PassObserver* observer) {
  bool more = true;
  auto composed = [&]() -> Stop {
    if (Stop stop = compose_next_page(more)) return stop;
    if (observer) observer->page_composed(*this);
    return std::nullopt;
  };
  for (;;) {
    int64_t n = page_counter_;
    page_counter_ = n + 1;
    if (!(n < settings_.skip_pages)) break;
    if (Stop stop = composed()) return stop;
    if (!more) break;
  }
  auto print = [&]() -> Stop {
    if (observer) observer->page_printing(*this);
    if (Stop stop = print_or_pass_over()) return stop;
    if (observer) observer->page_printed(*this);
    return std::nullopt;
  };
  for (;;) {
    if (Stop stop = composed()) return stop;
    if (!more) break;
    if (Stop stop = print()) return stop;
  }
  if (!composer_.page_is_spare) return print();
  return std::nullopt;
}

Stop Run::print_or_pass_over() {
  if (page_selected(page_counter_, pass_))
    if (Stop stop = print_selected_page()) return stop;
  ++page_counter_;
  return std::nullopt;
}

Stop Run::pause_before_page() {
  if (!printer_.output_stream->flush()) return failure(kWriteFailed);
  console_.write("press any key when ready to print\n");
  console_.press_any_key();
  return std::nullopt;
}

Stop Run::print_selected_page() {
  if (settings_.pause_before_page != 0)
    if (Stop stop = pause_before_page()) return stop;
  const Layout& layout = composer_.page_layout;
  if (printer_.last_horizontal_setup != layout &&
      send_horizontal_setup(printer_, layout) == HorizontalSetup::out_of_range)
    return failure(kGeometryOutOfRange);
  print_page(*printer_.output_stream, composer_, settings_, lines_.per_page, page_counter_);
  return check_output();
}

Stop Run::ask_for_even_pass() {
  if (Stop stop = hand_odd_pages_over()) return stop;
  console_.write("\nYou have just printed the odd# pages. When you are ready to print");
  console_.write("\nthe even# pages press Y. If you want to exit TESSEL,instead,press X:\n");
  for (;;) {
    int key = console_.read_key();
    // With nobody left to answer, stop rather than wait forever.
    if (key == -1 || key == 'x' || key == 'X') return printed(input_.name_not_found);
    if (key == 'y' || key == 'Y') return std::nullopt;
  }
}

// The second pass composes the same pages again from the first file.
Stop Run::restart_input() {
  if (Stop stop = start_even_pages()) return stop;
  page_counter_ = 0;
  composer_.restart_pass();
  restart_input_sequence(input_);
  return open_first_input();
}

}  // namespace tessel
