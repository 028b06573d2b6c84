#ifndef TESSEL_PAGE_PAGE_BUFFER_H
#define TESSEL_PAGE_PAGE_BUFFER_H

#include <cstdint>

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
  // the page need not search every row for its end. No row holds a NUL of
  // the input's: the composer stores it as ESCAPE_MARK.
  uint8_t text_length[2 * MAX_LINES_PER_PAGE];
};

// A row holds the widest column's text and its terminator, and its length
// fits text_length.
static_assert(WIDEST_COLUMN + 1 <= ROW_BYTES);
static_assert(ROW_BYTES <= UINT8_MAX);

}  // namespace tessel

#endif
