#include <cstring>

#include "job/job.h"
#include "page/compose.h"
#include "printer/printer.h"

namespace tessel {
namespace {

// One output line as the row format "%-{W+1}.{W}s%s\n" lays it out: the
// left row cut to W and padded to W + 1, the right row, CR LF. Written
// straight into the output buffer; the layout is that simple.
void write_row_pair(OutputStream& out, const char* left, const char* right,
                    int width) {
  size_t w = static_cast<size_t>(width);
  size_t left_length = strnlen(left, w);
  size_t right_length = strnlen(right, ROW_BYTES);
  char* to = out.reserve(w + 1 + right_length + 2);
  std::memcpy(to, left, left_length);
  std::memset(to + left_length, ' ', w + 1 - left_length);
  std::memcpy(to + w + 1, right, right_length);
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
