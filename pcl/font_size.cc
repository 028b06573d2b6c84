/*
 * Picks the size digit for a lines_per_page value and works out the largest cell each digit's
 * glyphs may use. kFontDigitTable gives a digit for each tenth of lines; line_range inverts it
 * into the lines a digit serves. cell_limits then divides the page height and row width by the
 * most lines and columns that range must fit, keeping both the exact pitch and its whole-dot
 * floor.
 */
#include "pcl/font_size.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "pcl/page_geometry.h"

namespace tessel::pcl {
namespace {

// The table has 25 digits, one each for 0..249 lines.
constexpr int kTableEntries = 25;
constexpr int kTopBlankLines = 4;
constexpr int kDelimiterLines = 1;

// The lines_per_page a digit serves: the tenths the table gives it, within
// what a run may ask for.
void line_range(int digit, int& lines_min, int& lines_max) {
  // For digit 2 the first and last places are 18 and 21, giving 180..219; for digit 8 they are 0
  // and 8, raised to 50..89.
  const char* first = std::strchr(kFontDigitTable, '0' + digit);
  const char* last = std::strrchr(kFontDigitTable, '0' + digit);
  lines_min = std::max<int>(kFewestLines, static_cast<int>(first - kFontDigitTable) * 10);
  lines_max = std::min<int>(kMostLines, static_cast<int>(last - kFontDigitTable) * 10 + 9);
}

}  // namespace

int font_size_digit(int lines_per_page, long bias) {
  // For example, 125 lines gives index 12, digit 5, and a bias of +1 makes it 6; any count of 240
  // or more uses index 24.
  const int index = std::clamp(lines_per_page / 10, 0, kTableEntries - 1);
  const long digit = kFontDigitTable[index] - '0' + bias;
  return static_cast<int>(std::clamp<long>(digit, kFirstDigit, kLastDigit));
}

std::string font_file_name(int digit, bool thin) {
  std::string name = "0font.2cl";
  // Replaces the leading '0' with the digit and, for the thin variant, the 't' with 's'.
  name[0] = static_cast<char>('0' + digit);
  if (thin) name[4] = 's';
  return name;
}

CellLimits cell_limits(int digit, bool thin) {
  if (digit < kFirstDigit || digit > kLastDigit)
    throw std::out_of_range("font size digit must be 1 to 8");
  CellLimits cell;
  cell.digit = digit;
  cell.thin = thin;
  line_range(digit, cell.lines_min, cell.lines_max);
  // Digit 2 serves up to 219 lines, so 219 + 4 + 1 = 224 lines; the columns are 2*80+1+9 = 170, or
  // 2*91+1+9 = 192 when thin.
  cell.line_total = static_cast<int>(line_total(cell.lines_max, kTopBlankLines, kDelimiterLines));
  cell.column_total = static_cast<int>(column_total(thin ? 91 : 80, 9, 0));
  // 505 * 300 = 151500 and 960 * 300 = 288000: the height and width in dots, scaled up so that
  // later divisions stay exact.
  const int height_dots_x48 = kPageHeight48ths * kDotsPerInch;
  const int width_dots_x120 = kRowWidth120ths * kDotsPerInch;
  cell.line_pitch_dots = height_dots_x48 / 48.0 / cell.line_total;
  cell.char_pitch_dots = width_dots_x120 / 120.0 / cell.column_total;
  // Integer division gives the exact floor, free of rounding in the doubles.
  cell.cell_height = height_dots_x48 / (48 * cell.line_total);
  cell.cell_width = width_dots_x120 / (120 * cell.column_total);
  return cell;
}

}  // namespace tessel::pcl
