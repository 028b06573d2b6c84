#include "page/automargin.h"

#include <algorithm>
#include <cstdint>

#include "page/control_bytes.h"
#include "page/page_buffer.h"

namespace tessel {
namespace {

// How far a file's text reaches, in 1-based columns with tabs expanded.
// Columns are counted in 64 bits: a line of 2 GiB or more must not wrap
// around and hide how wide it is.
struct TextExtent {
  int64_t min_first_column = 200;
  int64_t max_last_column = 0;
};

class ExtentScanner {
 public:
  void take(int byte) {
    ++column_;
    switch (byte) {
      case 9:
        column_ = (column_ + 7) / 8 * 8;  // up to the next multiple of 8
        break;
      case 10: case 12: case 13:
        end_line();
        break;
      case 32:
        break;
      default:
        if (!line_has_text_) first_column_ = column_;
        line_has_text_ = true;
        last_column_ = column_;
    }
  }
  // The same for the n bytes at from, none of them a control byte: only
  // the first and the last that are not blanks matter.
  void take_run(const char* from, size_t n) {
    size_t first = 0;
    while (first < n && from[first] == ' ') ++first;
    if (first < n) {
      size_t last = n - 1;
      while (from[last] == ' ') --last;
      if (!line_has_text_) first_column_ = column_ + static_cast<int64_t>(first) + 1;
      line_has_text_ = true;
      last_column_ = column_ + static_cast<int64_t>(last) + 1;
    }
    column_ += static_cast<int64_t>(n);
  }
  void end_line() {
    column_ = 0;
    if (line_has_text_) {
      if (last_column_ > extent_.max_last_column) extent_.max_last_column = last_column_;
      if (first_column_ < extent_.min_first_column) extent_.min_first_column = first_column_;
    }
    first_column_ = 200;
    last_column_ = 0;
    line_has_text_ = false;
  }
  const TextExtent& extent() const { return extent_; }

 private:
  TextExtent extent_;
  int64_t column_ = 0;
  int64_t first_column_ = 200;
  int64_t last_column_ = 0;
  bool line_has_text_ = false;
};

// Takes the buffered bytes in runs between control bytes, which it takes
// one by one.
void scan_buffered(InputStream& in, ExtentScanner& scanner) {
  const char* from = in.buffered();
  size_t n = in.buffered_size();
  for (size_t k = 0; k < n;) {
    size_t run = find_control_byte(from + k, n - k);
    scanner.take_run(from + k, run);
    k += run;
    if (k < n) scanner.take(static_cast<unsigned char>(from[k++]));
  }
  in.skip(n);
}

TextExtent scan(InputStream& in) {
  ExtentScanner scanner;
  for (int byte; (byte = in.get()) != -1;) {
    scanner.take(byte);
    scan_buffered(in, scanner);
  }
  scanner.end_line();
  return scanner.extent();
}

}  // namespace

Layout measure_automargin(const Settings& s, Pass pass, InputStream& in) {
  TextExtent extent = scan(in);
  // A file without any text has no leftmost column; print it as if its
  // text began in the first one, so the margin stays the one asked for.
  if (extent.min_first_column == 200 && extent.max_last_column == 0)
    extent.min_first_column = 1;
  int64_t width = std::min<int64_t>(extent.max_last_column, WIDEST_COLUMN - 1) + 1;
  Layout layout{static_cast<int16_t>(width < 69 ? 69 : width),
                wrap16(s.automargin - extent.min_first_column + 1), s.right_margin};
  if (pass == Pass::even) {
    layout.right_margin = layout.left_margin;
    layout.left_margin = 0;
  }
  return layout;
}

}  // namespace tessel
