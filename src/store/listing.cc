#include "store/listing.h"

#include "store/settings_block.h"

namespace tessel {

void list_defaults(Console& console, std::span<const uint8_t> image, size_t marker_pos,
                   const Settings& settings) {
  auto stored = [&](int slot) { return static_cast<int>(image[marker_pos + slot]); };
  // Rows are written as users have always seen them, uneven spacing
  // around "=" included.
  console.write("\n\nLISTING OF DEFAULT SETTINGS");
  console.write(format("\nlines/page(-L) = %d", stored(LINES_PER_PAGE_SLOT)));
  console.write(format("\ncolumn width(-W) = %d", stored(COLUMN_WIDTH_SLOT)));
  console.write(format("\nodd or even pages(all=2,odd=0,even=1) = %d", stored(ODD_EVEN_SLOT)));
  console.write(format("\nmaximum # of blank lines(-C) = %d", stored(MAX_BLANK_LINES_SLOT)));
  console.write(format("\nblank lines at top (-F) = %d", stored(TOP_BLANK_LINES_SLOT)));
  console.write(format("\nleft margin(-M) = %d", stored(LEFT_MARGIN_SLOT)));
  console.write(format("\nright margin(-R)= %d", stored(RIGHT_MARGIN_SLOT)));
  console.write(format("\nautomargin(-U) = %d", stored(AUTOMARGIN_SLOT)));
  console.write(format("\nfixpage(-X) = %d", stored(FIXPAGE_SLOT)));
  console.write(format("\nbiasfont(-B) =%d", settings.biasfont));
  console.write(format("\noutput directed to: %s", stored_output_name(image, marker_pos).c_str()));
  console.write("\n\nFOR OPTIONS BELOW, 1=YES, 0=NO:");
  console.write(format("\ndelimit pages(-D) = %d", stored(DELIMIT_PAGES_SLOT)));
  console.write(format("\nprint page #s (-N) = %d", stored(PRINT_PAGE_NUMBERS_SLOT)));
  console.write(format("\nappend files(-A) = %d", stored(APPEND_FILES_SLOT)));
  console.write(format("\nask for filenames(-?) = %d", stored(ASK_FILENAMES_SLOT)));
  console.write(format("\npause before printing(-P) = %d", stored(PAUSE_BEFORE_PAGE_SLOT)));
  console.write(format("\ntruncate long lines(-T) = %d", stored(TRUNCATE_LINES_SLOT)));
  console.write(format("\nthinfont(-H) =%d\n", stored(THINFONT_SLOT)));
}

}  // namespace tessel
