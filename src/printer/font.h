#ifndef TESSEL_PRINTER_FONT_H
#define TESSEL_PRINTER_FONT_H

#include <memory>
#include <string>
#include <string_view>

#include "platform/byte_source.h"
#include "printer/output_stream.h"
#include "settings/settings.h"

namespace tessel {

// The soft font chosen for the run: its path, the file while it is open,
// and its bytes once read and checked.
struct FontFile {
  std::string path;
  std::unique_ptr<ByteSource> stream;
  std::string bytes;
};

// Picks and opens the font file in the program's directory: the thin one
// when asked for and present, else the normal one, in the size for
// lines_per_page. The path is the last one tried, for the message when
// none opened.
FontFile open_font_file(std::string_view program_dir, const Settings& settings,
                        int lines_per_page);
// Opens the font file chosen before again, for a second download.
bool reopen_font_file(FontFile& font);

enum class FontLoad { loaded, unreadable };
// Reads the opened font file whole and closes it: unreadable when reading
// fails, a download command in it is cut short or its bytes disagree with
// its CRC, so that nothing of a broken font reaches the printer.
FontLoad load_font(FontFile& font);
// Sends the loaded font's bytes to the printer.
void download_font(OutputStream& out, FontFile& font);

}  // namespace tessel

#endif
