/*
 * Derives the character cell of a soft font from its size digit and whether it is thin. The digit
 * picks a line range, and the largest line count plus the top blank lines and the delimiter line
 * divides the page height. The column total divides the eight-inch row width. For digit 1 that is
 * 240 + 4 + 1 = 245 lines, and the thin and normal column totals are 192 and 170.
 */
#include "fontrules/geometry.h"

#include <array>
#include <cstddef>
#include <stdexcept>

namespace tessel::softfont {
namespace {

struct LineRange {
  int lines_min;
  int lines_max;
};

// Indexed by digit - 1; the program picks the digit from lines_per_page / 10.
constexpr std::array<LineRange, 8> kLineRanges = {{
    {220, 240}, {180, 219}, {160, 179}, {140, 159},
    {120, 139}, {100, 119}, {90, 99},   {50, 89},
}};

constexpr int kTopBlankLines = 4;
constexpr int kDelimiterLines = 1;
// The page height is kept in 48ths of an inch so the product with dots per inch stays an integer.
constexpr int kPageHeight48ths = 505;
constexpr int kRowWidthInches = 8;

int column_total(bool thin) {
  const int width = thin ? 91 : 80;
  const int left_margin = 9;
  const int right_margin = 0;
  // Each row holds twice the width plus one column plus the margins: 2 * 80 + 1 + 9 = 170.
  return 2 * width + 1 + left_margin + right_margin;
}

}  // namespace

CellLimits cell_limits(int digit, bool thin) {
  if (digit < kFirstDigit || digit > kLastDigit)
    throw std::out_of_range("font size digit must be 1 to 8");
  const LineRange range = kLineRanges[static_cast<std::size_t>(digit - 1)];
  CellLimits cell;
  cell.digit = digit;
  cell.thin = thin;
  cell.lines_min = range.lines_min;
  cell.lines_max = range.lines_max;
  cell.line_total = range.lines_max + kTopBlankLines + kDelimiterLines;
  cell.column_total = column_total(thin);
  const int height_dots_x48 = kPageHeight48ths * kDotsPerInch;
  const int width_dots = kRowWidthInches * kDotsPerInch;
  cell.line_pitch_dots = height_dots_x48 / 48.0 / cell.line_total;
  cell.char_pitch_dots = static_cast<double>(width_dots) / cell.column_total;
  // Integer division gives the exact floor, free of rounding in the doubles.
  cell.cell_height = height_dots_x48 / (48 * cell.line_total);
  cell.cell_width = width_dots / cell.column_total;
  return cell;
}

std::string font_file_name(int digit, bool thin) {
  // Digit 3 thin gives "3fons.2cl", because index 4 is the 't' of "font".
  std::string name = "0font.2cl";
  name[0] = static_cast<char>('0' + digit);
  if (thin) name[4] = 's';
  return name;
}

}  // namespace tessel::softfont
