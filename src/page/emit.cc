#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "job/job.h"
#include "page/compose.h"
#include "printer/printer.h"

namespace tessel {
namespace {

constexpr size_t kBlankSpan = 96;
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

// The length of a row's text, at most limit. Rows are short and of every
// length, which makes a loop that stops at the terminator mispredict its
// exit on most rows; with SSE2 the first 96 bytes are compared in one go.
size_t text_length(const char* row, size_t limit) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  auto nul_mask = [&](int part) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 16 * part));
    return static_cast<uint64_t>(
        static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero))));
  };
  uint64_t first = nul_mask(0) | nul_mask(1) << 16 | nul_mask(2) << 32 | nul_mask(3) << 48;
  uint64_t rest = nul_mask(4) | nul_mask(5) << 16;
  if (first != 0) return std::min(static_cast<size_t>(std::countr_zero(first)), limit);
  if (rest != 0) return std::min(64 + static_cast<size_t>(std::countr_zero(rest)), limit);
#endif
  return strnlen(row, limit);
}

// One output line as the row format "%-{W+1}.{W}s%s\n" lays it out: the
// left row cut to W and padded to W + 1, the right row, CR LF. Written
// straight into the output buffer. Rows and blanks go in blocks of a fixed
// size, which compile to a few wide moves; what a block writes past the
// line is overwritten by the next part or left uncommitted.
void write_row_pair(OutputStream& out, const char* left, const char* right,
                    int width) {
  size_t w = static_cast<size_t>(width);
  size_t left_length = text_length(left, w);
  size_t right_length = text_length(right, ROW_BYTES);
  char* to = out.reserve(w + 1 + ROW_BYTES + 2);
  std::memcpy(to, left, ROW_BYTES);
  fill_blanks(to + left_length, w + 1 - left_length);
  std::memcpy(to + w + 1, right, ROW_BYTES);
  std::memcpy(to + w + 1 + right_length, "\r\n", 2);
  out.commit(w + 1 + right_length + 2);
}

bool page_selected(const Job& job) {
  return ((job.page_counter & 1) ^ job.settings.odd_even) != 0;
}

void print_page(Job& job) {
  const Settings& s = job.settings;
  OutputStream& out = *job.printer.output_stream;
  if (s.pause_before_page != 0) {
    out.flush();
    job.console.write("press any key when ready to print\n");
    job.console.read_key();
  }
  const Layout& layout = job.composer.page_layout;
  if (job.printer.last_horizontal_setup != layout)
    send_horizontal_setup(job, layout);
  if (layout.column_width != job.row_format_width)
    job.row_format_width = layout.column_width;
  for (int i = 0; i < s.top_blank_lines; ++i) out.write_raw("\r\n");
  const PageBuffer& page = job.composer.page;
  int lines = s.lines_per_page;
  for (int r = 0; r < lines; ++r)
    write_row_pair(out, page.rows[r], page.rows[r + lines], job.row_format_width);
  if (s.print_page_numbers != 0)
    out.write_text(format("\n%s   %d\n", job.composer.page_file_name.c_str(),
                          job.page_counter));
  out.put_raw('\f');
}

}  // namespace

void emit_page(Job& job) {
  if (page_selected(job)) print_page(job);
  job.page_counter = wrap16(job.page_counter + 1);
}

}  // namespace tessel
