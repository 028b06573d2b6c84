#ifndef TESSEL_PRINTER_FONT_H
#define TESSEL_PRINTER_FONT_H

#include <string>

namespace tessel {

struct Job;

// The size digit for each tenth of lines_per_page: more lines, smaller type.
constexpr const char* font_digit_table = "8888888887665544332222111";

// The font file's name ("7font.2cl", "7fons.2cl" thin) for the settings.
std::string font_file_name(int lines_per_page, int biasfont, bool thin);

// Picks the font file beside the executable, reads it whole (refusing one
// that is cut short), and says which.
void open_font_file(Job& job);
// Reads the font file chosen before again, for a second download.
void reopen_font_file(Job& job);
// Sends the font file's bytes to the printer.
void download_font(Job& job);

}  // namespace tessel

#endif
