#ifndef TESSEL_PAGE_PAGE_BUFFER_H
#define TESSEL_PAGE_PAGE_BUFFER_H

#include <cstdint>
#include <string>

#include "settings/settings.h"

namespace tessel {

constexpr int ROW_BYTES = 100;
constexpr int MAX_LINES_PER_PAGE = 240;
// The command line allows 90 columns; automargin may add one for a file
// whose text reaches the 90th.
constexpr int WIDEST_COLUMN = 91;
constexpr int TAB_WIDTH = 8;
constexpr int SOURCE_PAGE_LINES = 66;
constexpr unsigned char ESCAPE_MARK = 254;

// One printed page: rows 0..L-1 are the left column, L..2L-1 the right.
// Each row is a NUL-terminated text of at most column_width bytes.
struct PageBuffer {
  char rows[2 * MAX_LINES_PER_PAGE][ROW_BYTES];
  // strlen(rows[r]), noted by whoever terminates the row, so that printing
  // the page need not search every row for its end. A NUL that the input
  // put in a row ends its text there, before the terminator.
  uint8_t text_length[2 * MAX_LINES_PER_PAGE];
};

// A row holds the widest column's text and its terminator, and its length
// fits text_length.
static_assert(WIDEST_COLUMN + 1 <= ROW_BYTES);
static_assert(ROW_BYTES <= UINT8_MAX);

struct ComposerState {
  PageBuffer page;
  int16_t current_row = 0;
  int16_t current_column = 0;
  int16_t source_line_count = 0;
  // Not 16 bits, like the page numbers: it keeps counting past 32767.
  int64_t source_page_number = 0;
  // The file name and layout the page was begun with, for its footer and
  // for printing it at the width it was composed with.
  std::string page_file_name;
  Layout page_layout{};
  // A delimiter line that fell past the page's last row, shown at the top
  // of the next page instead of being lost; 0 when none is due.
  int64_t pending_delimiter = 0;
  // A source page has just ended on its 66th line, so a form feed right
  // after it would only mark an empty source page.
  bool source_page_just_ended = false;
  // The previous page was filled to its last row: when the input then ends
  // at once, the page that follows has no text and is not printed.
  bool last_page_full = false;
  bool page_is_spare = false;

  // A new input file numbers its source pages from 1 again.
  void start_file() { source_page_number = 0; }
  // A second pass composes the same pages again from the first file.
  void restart_pass() {
    source_line_count = 0;
    pending_delimiter = 0;
    source_page_just_ended = false;
    last_page_full = false;
  }
};

}  // namespace tessel

#endif
