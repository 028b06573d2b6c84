#ifndef TESSEL_PRINTER_PRINTER_H
#define TESSEL_PRINTER_PRINTER_H

#include <string>

#include "job/settings.h"

namespace tessel {

struct Job;

constexpr double PAGE_HEIGHT_48THS = 505;
constexpr double PAGE_WIDTH_120THS = 960;
constexpr int FONT_ID = 1;

// The vertical motion index command for L + F + D lines, into vmi_command.
void format_vmi_command(Job& job);
// The horizontal motion index and left margin command for a layout.
std::string horizontal_setup_command(const Layout& layout);
// Refuses a command-line geometry whose line or column total is not
// positive, before anything is sent.
void check_page_geometry(Job& job);

void open_printer(Job& job);
void send_printer_setup(Job& job);
void send_horizontal_setup(Job& job, const Layout& layout);
// Sends the final reset if the output is open; false if that write failed.
bool restore_printer(Job& job);

}  // namespace tessel

#endif
