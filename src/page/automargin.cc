#include "job/job.h"
#include "page/compose.h"

namespace tessel {
namespace {

// How far a file's text reaches, in 1-based columns with tabs expanded.
// Columns are counted in full ints: a line longer than 32767 bytes must not
// wrap around and hide how wide it is.
struct TextExtent {
  int min_first_column = 200;
  int max_last_column = 0;
};

class ExtentScanner {
 public:
  void take(int byte) {
    ++column_;
    switch (byte) {
      case 9:
        while (column_ % 8 != 0) ++column_;
        break;
      case 10: case 12: case 13:
        end_line();
        break;
      case 32:
        break;
      default:
        if (non_blank_count_++ == 0) first_column_ = column_;
        last_column_ = column_;
    }
  }
  void end_line() {
    column_ = 0;
    if (non_blank_count_ != 0) {
      if (last_column_ > extent_.max_last_column) extent_.max_last_column = last_column_;
      if (first_column_ < extent_.min_first_column) extent_.min_first_column = first_column_;
    }
    first_column_ = 200;
    last_column_ = 0;
    non_blank_count_ = 0;
  }
  const TextExtent& extent() const { return extent_; }

 private:
  TextExtent extent_;
  int column_ = 0;
  int first_column_ = 200;
  int last_column_ = 0;
  long non_blank_count_ = 0;
};

TextExtent scan(InputStream& in) {
  ExtentScanner scanner;
  for (int byte; (byte = in.get()) != -1;) scanner.take(byte);
  scanner.end_line();
  return scanner.extent();
}

}  // namespace

void measure_automargin(Job& job) {
  Settings& s = job.settings;
  InputStream& in = job.input.input_stream;
  TextExtent extent = scan(in);
  // A file without any text has no leftmost column; print it as if its
  // text began in the first one, so the margin stays the one asked for.
  if (extent.min_first_column == 200 && extent.max_last_column == 0)
    extent.min_first_column = 1;
  int width = (extent.max_last_column < 90 ? extent.max_last_column : 90) + 1;
  s.column_width = static_cast<int16_t>(width < 69 ? 69 : width);
  s.left_margin = wrap16(s.automargin - extent.min_first_column + 1);
  in.finish();
  if (auto source = open_file_source(job.input.current_file_name)) {
    in.open(std::move(source));
  } else {
    job.input.read_failed = true;  // the file ends here; the run says so at its end
  }
  if (s.odd_even == 1) {
    s.right_margin = s.left_margin;
    s.left_margin = 0;
  }
  job.console.write(format("margin=%d, column width=%d ", s.left_margin, s.column_width));
}

}  // namespace tessel
