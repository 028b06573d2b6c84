#ifndef TESSEL_PRINTER_FONT_H
#define TESSEL_PRINTER_FONT_H

#include <memory>
#include <string>
#include <string_view>

#include "platform/byte_source.h"
#include "printer/output_stream.h"
#include "settings/settings.h"

namespace tessel {

// The size digit for each tenth of lines_per_page: more lines, smaller type.
constexpr const char* font_digit_table = "8888888887665544332222111";

// The soft font chosen for the run: its path, and the file while it is
// open for a download.
struct FontFile {
  std::string path;
  std::unique_ptr<ByteSource> stream;
};

// The font file's name ("7font.2cl", "7fons.2cl" thin) for the settings.
std::string font_file_name(int lines_per_page, int biasfont, bool thin);

// Picks and opens the font file in the program's directory: the thin one
// when asked for and present, else the normal one. The path is the last
// one tried, for the message when none opened.
FontFile open_font_file(std::string_view program_dir, const Settings& settings);
// Opens the font file chosen before again, for a second download.
bool reopen_font_file(FontFile& font);
// Sends the font file's bytes to the printer and closes it; false when
// the file could not be read.
bool download_font(OutputStream& out, FontFile& font);

}  // namespace tessel

#endif
