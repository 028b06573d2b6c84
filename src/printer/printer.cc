#include "printer/printer.h"

#include "job/exit.h"
#include "job/job.h"
#include "printer/decimal.h"
#include "printer/font.h"

namespace tessel {
namespace {

constexpr const char* kGeometryOutOfRange = "page geometry out of range\n";

int16_t line_total(const Settings& s) {
  return wrap16(s.lines_per_page + s.top_blank_lines + s.delimit_pages);
}

int16_t column_total(const Layout& layout) {
  return wrap16(2 * layout.column_width + 1 + layout.left_margin +
                layout.right_margin);
}

[[noreturn]] void refuse_geometry(Job& job) {
  job.console.write(kGeometryOutOfRange);
  finish_and_exit(job, 1);
}

}  // namespace

void format_vmi_command(Job& job) {
  int16_t n = line_total(job.settings);
  if (n <= 0) refuse_geometry(job);
  double quotient = divide_toward_zero(PAGE_HEIGHT_48THS, n);
  job.printer.vmi_command = "\x1b&l" + format_half_up(quotient, 3) + "C";
}

std::string horizontal_setup_command(const Layout& layout) {
  double quotient = divide_toward_zero(PAGE_WIDTH_120THS, column_total(layout));
  return "\x1b&k" + format_half_up(quotient, 4) + "H\x1b&a" +
         std::to_string(layout.left_margin) + "L";
}

void check_page_geometry(Job& job) {
  if (line_total(job.settings) <= 0) refuse_geometry(job);
  if (job.settings.automargin == 0 &&
      column_total(layout_of(job.settings)) <= 0)
    refuse_geometry(job);
}

void open_printer(Job& job) {
  auto device = open_output_device(job.settings.output_name);
  if (!device) {
    job.console.write("cannot open printer\n");
    finish_and_exit(job, 1);
  }
  job.printer.output_stream = std::make_unique<OutputStream>(std::move(device));
}

void send_printer_setup(Job& job) {
  OutputStream& out = *job.printer.output_stream;
  out.write_raw("\x1b" "E" "\x1b*c1D");
  download_font(job);
  out.write_raw("\x1b(1X");
  out.write_raw(job.printer.vmi_command);
  out.write_raw("\x1b" "9" "\x1b&l0ll0E");
}

void send_horizontal_setup(Job& job, const Layout& layout) {
  if (column_total(layout) <= 0) refuse_geometry(job);
  job.printer.output_stream->write_raw(horizontal_setup_command(layout));
  job.printer.last_horizontal_setup = layout;
}

bool restore_printer(Job& job) {
  OutputStream* out = job.printer.output_stream.get();
  if (!out || out->broken()) return true;
  try {
    out->write_raw("\x1b" "E");
    out->flush();
  } catch (const OutputFailure&) {
    return false;
  }
  return true;
}

}  // namespace tessel
