#ifndef TESSEL_SETTINGS_SETTINGS_H
#define TESSEL_SETTINGS_SETTINGS_H

#include <cstdint>
#include <string>

namespace tessel {

// Every option value of a run. Numbers are 16-bit and wrap like the
// printer geometry code expects; switches hold 0 or 1.
struct Settings {
  std::string output_name = "prn";
  int16_t lines_per_page = 96;
  int16_t skip_pages = 0;
  int16_t odd_even = 2;  // 0 odd pages only, 1 even pages only, 2 all
  int16_t pause_before_page = 0;
  int16_t max_blank_lines = 1;
  int16_t delimit_pages = 0;
  int16_t column_width = 80;
  int16_t print_page_numbers = 0;
  int16_t truncate_lines = 0;
  int16_t append_files = 0;
  int16_t top_blank_lines = 4;
  int16_t left_margin = 9;
  int16_t biasfont = 0;
  int16_t automargin = 0;
  int16_t right_margin = 0;
  int16_t fixpage = 0;
  int16_t thinfont = 0;
  int16_t ask_filenames = 0;
  int16_t defaults_mode = 0;
};

// The width and margins a page is laid out with; automargin changes them
// from file to file.
struct Layout {
  int16_t column_width;
  int16_t left_margin;
  int16_t right_margin;
  bool operator==(const Layout&) const = default;
};

inline Layout layout_of(const Settings& s) {
  return {s.column_width, s.left_margin, s.right_margin};
}

// The lines a page holds and the blank lines kept in a row. A fixpage
// gives each source page a block of kFixpageLines lines and keeps every
// blank line.
constexpr int kFixpageLines = 68;

struct PageLines {
  int16_t per_page;
  int16_t max_blank;
};

PageLines page_lines(const Settings& settings);

// Which pages a pass over the input prints. A run that prints the odd
// pages follows them with a pass over the even ones.
enum class Pass { odd, even, all };

// The pass a run begins with: odd_even 0 prints the odd pages, 1 the even
// ones, any other value all of them.
Pass first_pass(const Settings& settings);

// The factory values for every field but skip_pages and defaults_mode.
void reset_factory_defaults(Settings& settings);

// 16-bit wrap-around, the arithmetic all counters and settings use.
inline int16_t wrap16(long value) {
  return static_cast<int16_t>(static_cast<uint16_t>(value));
}

}  // namespace tessel

#endif
