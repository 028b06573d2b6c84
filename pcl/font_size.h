#ifndef TESSEL_PCL_FONT_SIZE_H
#define TESSEL_PCL_FONT_SIZE_H

#include <string>

namespace tessel::pcl {

// The lines_per_page a run may ask for.
constexpr int kFewestLines = 50;
constexpr int kMostLines = 240;

// The size digit for each tenth of lines_per_page: more lines, smaller type.
// Digit 1 is the smallest font, 8 the largest.
constexpr const char* kFontDigitTable = "8888888887665544332222111";
constexpr int kFirstDigit = 1;
constexpr int kLastDigit = 8;

// The digit of the font for lines_per_page, moved by a bias and kept to
// 1..8. The bias is not wrapped: a huge one must still pick the end it
// points at.
int font_size_digit(int lines_per_page, long bias);

// "7font.2cl" for the normal variant, "7fons.2cl" for the thin one.
std::string font_file_name(int digit, bool thin);

// The tightest layout a size digit has to serve, and the cell that follows.
//
// A digit serves a range of lines_per_page. The page height is shared by
// lines_per_page + top_blank_lines + delimit_pages lines, so the line pitch
// is smallest at the top of the range with 4 blank top lines and the
// delimiter line on. The row width is shared by 2W+1+M+R columns; the
// normal variant must fit W 80 M 9 R 0, the thin one the widest the
// automatic margin makes, W 91 M 9 R 0. A glyph that stays inside a whole
// number of dots no larger than either pitch can never touch the next line
// or the next character, however the printer rounds positions. All metrics
// are in dots.
struct CellLimits {
  int digit = 0;
  bool thin = false;
  int lines_min = 0;     // lines_per_page range served by the digit
  int lines_max = 0;
  int line_total = 0;    // lines sharing the page height at lines_max
  int column_total = 0;  // columns sharing the row width
  double line_pitch_dots = 0;
  double char_pitch_dots = 0;
  int cell_height = 0;   // floor of the line pitch
  int cell_width = 0;    // floor of the character pitch
};

// Throws std::out_of_range for a digit outside 1..8.
CellLimits cell_limits(int digit, bool thin);

}  // namespace tessel::pcl

#endif
