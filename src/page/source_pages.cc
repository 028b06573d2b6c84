/*
 * Ends a source page of the input, after SOURCE_PAGE_LINES lines or at a form feed. It either
 * moves the composer to the next fixed block of rows or writes a numbered delimiter row into the
 * page buffer, or does both; a delimiter with no row left on the page waits in pending_delimiter.
 */
#include "page/source_pages.h"

#include <cstring>

#include "platform/console.h"
#include "platform/format.h"

namespace tessel {
namespace {

constexpr const char* delimiter_dashes = "--------------------------------------";

}  // namespace

std::string delimiter_line(int64_t number) {
  return format("%s%2lld%s", delimiter_dashes, static_cast<long long>(number), delimiter_dashes);
}

void write_delimiter_line(ComposerState& cs, int row, int64_t number) {
  std::string line = delimiter_line(number);
  size_t width = static_cast<size_t>(cs.page_layout.column_width);
  // The line is cut to the column's width, so the terminator stays within the row.
  if (line.size() > width) line.resize(width);
  char* text = cs.page.rows[row];
  std::memcpy(text, line.data(), line.size());
  text[line.size()] = '\0';
  cs.page.text_length[row] = static_cast<uint8_t>(line.size());
}

SourcePageEnd end_source_page(ComposerState& cs, const Settings& s, int lines_per_page) {
  int16_t width = cs.page_layout.column_width;
  cs.source_line_count = 0;
  if (s.fixpage != 0) {
    // With 60 lines per page and fixpage 2, blocks are 30 rows: row 12 moves to 30, and the
    // delimiter takes row 29.
    int block_rows = lines_per_page / s.fixpage;
    cs.current_row = wrap16(block_rows * (cs.current_row / block_rows + 1));
    if (s.delimit_pages != 0) {
      ++cs.source_page_number;
      write_delimiter_line(cs, cs.current_row - 1, cs.source_page_number);
    }
    cs.current_column = width;
    return SourcePageEnd::row_ended;
  }
  if (s.delimit_pages == 0) return SourcePageEnd::row_open;
  // A row holding text keeps it; the delimiter goes below.
  if (cs.current_column != 0) ++cs.current_row;
  ++cs.source_page_number;
  if (cs.current_row >= 2 * lines_per_page) {
    // No room left on this page: the line opens the next one instead.
    cs.pending_delimiter = cs.source_page_number;
  } else {
    write_delimiter_line(cs, cs.current_row, cs.source_page_number);
  }
  cs.current_column = width;
  return SourcePageEnd::row_ended;
}

}  // namespace tessel
