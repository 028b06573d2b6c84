#include "job/run.h"

#include "platform/format.h"
#include "platform/output_device.h"
#include "platform/queue_device.h"
#include "platform/system_paper.h"
#include "printer/font.h"
#include "printer/printer.h"

namespace tessel {

// The pages are made for the paper the system is set up with; a size
// they cannot be made for is refused before anything is sent.
Stop Run::choose_paper(const std::string& name) {
  std::optional<Paper> paper = paper_named(name);
  if (!paper)
    return failure(format("cannot print on %s paper: the pages are made for letter or a4\n",
                          name.c_str()));
  printer_.paper = *paper;
  return std::nullopt;
}

// The queue shows the job under the names of its files.
std::string Run::job_title() const {
  std::string title;
  for (const std::string& name : input_.file_names) title += (title.empty() ? "" : " ") + name;
  return title;
}

Stop Run::open_queue(const PrintQueue& queue, const PrintRoute& route) {
  if (Stop stop = choose_paper(queue.media)) return stop;
  QueueJob spooled{queue.name, route.format, job_title(), "", ""};
  if (route.kind == PrintRoute::Kind::pdf) {
    // The PDF is drawn by tessel-render, looked for where the fonts are:
    // beside the program's own file.
    spooled.renderer = program_path_.substr(0, program_dir_length_) + "tessel-render";
    if (!is_program(spooled.renderer))
      return failure(format("printer queue %s takes PDF, not PCL, and tessel-render is not "
                            "installed beside tessel\n", queue.name.c_str()));
    spooled.paper = printer_.paper == Paper::a4 ? "a4" : "letter";
  }
  auto device = open_queue_device(*print_service_, std::move(spooled));
  if (device) printer_.output_stream = std::make_unique<OutputStream>(std::move(device));
  return std::nullopt;
}

// What CUPS says the queue takes decides what it is sent, before anything
// is sent; with no scheduler to ask, lp takes the stream as it always did.
Stop Run::open_spooler() {
  QueueLookup lookup = print_service_->find_queue();
  PrintRoute route = choose_route(lookup);
  const char* name = lookup.queue.name.c_str();
  switch (route.kind) {
    case PrintRoute::Kind::pipe_to_lp:
      if (Stop stop = choose_paper(system_paper_name())) return stop;
      printer_.output_stream = open_printer(settings_.output_name);
      return std::nullopt;
    case PrintRoute::Kind::unknown_queue:
      return failure(format("printer queue %s is not known to CUPS\n", lookup.name.c_str()));
    case PrintRoute::Kind::no_queue:
      return failure(format("no printer queue to print on: %s\n", lookup.reason.c_str()));
    case PrintRoute::Kind::neither:
      return failure(format("printer queue %s takes neither PCL nor PDF, only %s\n", name,
                            format_list(lookup.queue).c_str()));
    case PrintRoute::Kind::pcl:
    case PrintRoute::Kind::pdf:
      break;
  }
  return open_queue(lookup.queue, route);
}

Stop Run::open_named_output() {
  if (print_service_ && names_print_spooler(settings_.output_name)) return open_spooler();
  if (Stop stop = choose_paper(system_paper_name())) return stop;
  printer_.output_stream = open_printer(settings_.output_name);
  return std::nullopt;
}

// Opens the output and learns which file it is, so that the file is never
// read as input. The check comes once the output exists (this run may
// create it) and before anything is written to it.
Stop Run::open_output() {
  if (Stop stop = open_named_output()) return stop;
  printer_.set_up = false;
  if (!printer_.output_stream) return failure("cannot open printer\n");
  input_.output_identity = printer_.output_stream->identity();
  std::string name = input_that_is_the_output(input_);
  if (name.empty()) return std::nullopt;
  printer_.output_stream.reset();  // nothing sent, not even the reset
  return failure(format("%s is the output file\n", name.c_str()));
}

// Reads the font whole, refusing one that is cut short before anything of
// it reaches the printer.
Stop Run::load_chosen_font() {
  if (load_font(printer_.font) == FontLoad::unreadable)
    return failure(format("cannot read font file %s\n", printer_.font.path.c_str()));
  return std::nullopt;
}

Stop Run::choose_font() {
  std::string_view dir(program_path_.data(), program_dir_length_);
  printer_.font = open_font_file(dir, settings_, lines_.per_page);
  if (!printer_.font.stream)
    return failure(format("cannot open font file %s\n", printer_.font.path.c_str()));
  if (Stop stop = load_chosen_font()) return stop;
  console_.write(format("using font: %s\n", printer_.font.path.c_str()));
  return std::nullopt;
}

// The odd pages must reach the printer before the user turns the paper
// over. The spooler prints nothing until its job ends, so its job is ended
// here and the even pages go out as a job of their own.
Stop Run::hand_odd_pages_over() {
  if (!names_print_spooler(settings_.output_name)) {
    if (!printer_.output_stream->flush()) return failure(kWriteFailed);
    return std::nullopt;
  }
  bool sent = restore_printer(printer_) && printer_.output_stream->close();
  std::string why = close_failure(*printer_.output_stream);
  printer_.output_stream.reset();
  if (!sent) return failure(why);
  return std::nullopt;
}

Stop Run::start_even_pages() {
  if (printer_.output_stream) return std::nullopt;
  if (!reopen_font_file(printer_.font))
    return failure(format("cannot open font file %s\n", printer_.font.path.c_str()));
  if (Stop stop = load_chosen_font()) return stop;
  if (Stop stop = open_output()) return stop;
  printer_.last_horizontal_setup.reset();
  return std::nullopt;
}

}  // namespace tessel
