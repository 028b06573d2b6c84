#include "page/print_page.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>


namespace tessel {
namespace {

constexpr size_t kBlankSpan = 96;
// A row's padding is always one fixed move.
static_assert(kBlankSpan >= WIDEST_COLUMN + 1);
constexpr auto kBlanks = [] {
  std::array<char, kBlankSpan> blanks{};
  blanks.fill(' ');
  return blanks;
}();

// Writes n blanks at to; may write blanks up to to + kBlankSpan.
void fill_blanks(char* to, size_t n) {
  if (n <= kBlankSpan)
    std::memcpy(to, kBlanks.data(), kBlankSpan);
  else
    std::memset(to, ' ', n);
}

// The longest output line of rows, as write_row_pair() writes it, block
// moves past the line's end included.
constexpr size_t row_pair_room(size_t width) { return width + 1 + ROW_BYTES + 2; }
// The padding's move, from the end of the left row's text, stays within
// that room; so does the right row's.
static_assert(kBlankSpan <= ROW_BYTES + 2);
// A whole page's rows fit one reservation of the output buffer.
static_assert(MAX_LINES_PER_PAGE * row_pair_room(WIDEST_COLUMN) <= OutputStream::kBufferSize);

// One output line as the row format "%-{W+1}.{W}s%s\n" lays it out: the
// left row cut to W and padded to W + 1, the right row, CR LF. Rows and
// blanks go in blocks of a fixed size, which compile to a few wide moves;
// what a block writes past the line is overwritten by the next part or the
// next line. Returns the end of the line.
char* write_row_pair(char* to, const PageBuffer& page, int left, int right, size_t width) {
  size_t left_length = std::min<size_t>(page.text_length[left], width);
  size_t right_length = page.text_length[right];
  std::memcpy(to, page.rows[left], ROW_BYTES);
  fill_blanks(to + left_length, width + 1 - left_length);
  to += width + 1;
  std::memcpy(to, page.rows[right], ROW_BYTES);
  std::memcpy(to + right_length, "\r\n", 2);
  return to + right_length + 2;
}

// All lines of rows of the page, written into the output buffer at once.
void write_rows(OutputStream& out, const PageBuffer& page, int lines, int width) {
  size_t w = static_cast<size_t>(width);
  char* start = out.reserve(static_cast<size_t>(lines) * row_pair_room(w));
  char* to = start;
  for (int r = 0; r < lines; ++r) to = write_row_pair(to, page, r, r + lines, w);
  out.commit(static_cast<size_t>(to - start));
}

// A file name's bytes below 32 print as "?": an ESC or a form feed in a
// name must never reach the printer as a command.
void write_name(OutputStream& out, const std::string& file_name) {
  for (char byte : file_name) out.put_raw(static_cast<unsigned char>(byte) < 32 ? '?' : byte);
}

// "\n%s   %d\n" with the file name and page number, without building a
// string for every page.
void write_footer(OutputStream& out, const std::string& file_name, int64_t page_number) {
  char number[16];
  char* end = std::to_chars(number, number + sizeof number, page_number).ptr;
  out.write_raw("\r\n");
  write_name(out, file_name);
  out.write_raw("   ");
  out.write_raw(std::string_view(number, static_cast<size_t>(end - number)));
  out.write_raw("\r\n");
}

}  // namespace

bool page_selected(int64_t page_counter, Pass pass) {
  bool odd = (page_counter & 1) != 0;
  switch (pass) {
    case Pass::odd: return odd;
    case Pass::even: return !odd;
    case Pass::all: return true;
  }
  return true;
}

void print_page(OutputStream& out, const ComposerState& cs, const Settings& s,
                int lines_per_page, int64_t page_number) {
  for (int i = 0; i < s.top_blank_lines; ++i) out.write_raw("\r\n");
  write_rows(out, cs.page, lines_per_page, cs.page_layout.column_width);
  if (s.print_page_numbers != 0) write_footer(out, cs.page_file_name, page_number);
  out.put_raw('\f');
}

}  // namespace tessel
