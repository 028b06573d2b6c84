/*
 * Turns the settings into PCL commands and writes them to the output stream. page_geometry_valid
 * is meant to pass first, because both motion-index commands divide by a line or column total.
 * send_printer_setup goes out once per run and sets set_up. send_horizontal_setup records each
 * layout it sends. restore_printer sends the closing reset only after setup.
 */
#include "printer/printer.h"

#include "pcl/page_geometry.h"
#include "printer/decimal.h"
#include "printer/font.h"

namespace tessel {
namespace {

// The totals are wrapped to 16 bits, so an overlarge sum can come out zero or negative and then
// fails the validity checks.
int16_t line_total(const Settings& s, const PageLines& lines) {
  return wrap16(pcl::line_total(lines.per_page, s.top_blank_lines, s.delimit_pages));
}

int16_t column_total(const Layout& layout) {
  return wrap16(pcl::column_total(layout.column_width, layout.left_margin,
                                  layout.right_margin));
}

}  // namespace

bool page_geometry_valid(const Settings& s, const PageLines& lines) {
  if (line_total(s, lines) <= 0) return false;
  return s.automargin != 0 || column_total(layout_of(s)) > 0;
}

std::string format_vmi_command(const Settings& settings, const PageLines& lines) {
  double quotient = divide_toward_zero(pcl::kPageHeight48ths, line_total(settings, lines));
  return "\x1b&l" + format_half_up(quotient, 3) + "C";
}

std::string horizontal_setup_command(const Layout& layout, Paper paper) {
  double quotient = divide_toward_zero(page_width_120ths(paper), column_total(layout));
  return "\x1b&k" + format_half_up(quotient, 4) + "H\x1b&a" +
         std::to_string(layout.left_margin) + "L";
}

std::unique_ptr<OutputStream> open_printer(const std::string& output_name) {
  auto device = open_output_device(output_name);
  if (!device) return nullptr;
  return std::make_unique<OutputStream>(std::move(device));
}

void send_printer_setup(PrinterState& printer) {
  OutputStream& out = *printer.output_stream;
  out.write_raw("\x1b" "E");
  out.write_raw(page_size_command(printer.paper));
  out.write_raw("\x1b*c1D");
  download_font(out, printer.font);
  out.write_raw("\x1b(1X");
  out.write_raw(printer.vmi_command);
  out.write_raw("\x1b" "9" "\x1b&l0ll0E");
  // Tells restore_printer that a closing reset is now owed.
  printer.set_up = true;
}

HorizontalSetup send_horizontal_setup(PrinterState& printer, const Layout& layout) {
  // Checked again here because, with automargin on, page_geometry_valid skips the column total,
  // and a non-positive total cannot divide the row width.
  if (column_total(layout) <= 0) return HorizontalSetup::out_of_range;
  printer.output_stream->write_raw(horizontal_setup_command(layout, printer.paper));
  printer.last_horizontal_setup = layout;
  return HorizontalSetup::sent;
}

bool restore_printer(PrinterState& printer) {
  OutputStream* out = printer.output_stream.get();
  // Counts as success when there is nothing to end: no output opened, a stream that already
  // failed, or setup never sent.
  if (!out || out->broken() || !printer.set_up) return true;
  out->write_raw("\x1b" "E");
  return out->flush();
}

}  // namespace tessel
