#ifndef TESSEL_PRINTER_PRINTER_H
#define TESSEL_PRINTER_PRINTER_H

#include <memory>
#include <string>

#include "printer/paper.h"
#include "printer/printer_state.h"
#include "settings/settings.h"

namespace tessel {

// False when the command line's line total, or (without automargin) its
// column total, is not positive: no geometry can be made of it.
bool page_geometry_valid(const Settings& settings, const PageLines& lines);

// The vertical motion index command for L + F + D lines; the line total
// must be positive.
std::string format_vmi_command(const Settings& settings, const PageLines& lines);
// The horizontal motion index and left margin command for a layout on
// that paper.
std::string horizontal_setup_command(const Layout& layout, Paper paper = Paper::letter);

// The PCL stream to the named output; nullptr when it cannot be opened.
std::unique_ptr<OutputStream> open_printer(const std::string& output_name);

// The once-per-run set-up: reset, the paper size when it is not letter,
// the loaded font's download, its selection, the vertical motion and the
// margins.
void send_printer_setup(PrinterState& printer);

enum class HorizontalSetup { sent, out_of_range };
HorizontalSetup send_horizontal_setup(PrinterState& printer, const Layout& layout);

// Sends the final reset if the output is open, set up and whole; false if
// that write failed.
bool restore_printer(PrinterState& printer);

}  // namespace tessel

#endif
