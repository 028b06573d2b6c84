#ifndef TESSEL_PRINTER_FONT_CHECK_H
#define TESSEL_PRINTER_FONT_CHECK_H

#include <string_view>

namespace tessel {

// True when every PCL command in a soft font file that carries data (the
// font header and each character, ending in "W") is followed by all the
// bytes it declares. A file cut short would make the printer take the page
// text that follows as font data. Bytes outside escape sequences are
// passed over; an empty file is whole.
bool download_commands_complete(std::string_view bytes);

// False when the file carries a CRC-32 in its header (our fonts do) and
// its bytes no longer agree with it: a font damaged on disk, whose
// characters the printer would take in good faith. A file without one is
// taken as it is.
bool crc_agrees(std::string_view bytes);

}  // namespace tessel

#endif
