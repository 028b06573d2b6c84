/*
 * Builds the exact bytes the tests expect for one printed page: blank top lines, then each line
 * pairs a left-column row cut to the column width with its right-column row, then an optional
 * page-number footer and a form feed.
 */
#include "e2e/expect.h"

namespace tessel::testing {

std::string page_bytes(const std::map<int, std::string>& rows, const PageShape& shape) {
  auto row = [&](int r) {
    auto it = rows.find(r);
    return it == rows.end() ? std::string() : it->second;
  };
  std::string bytes;
  for (int i = 0; i < shape.top; ++i) bytes += "\r\n";
  for (int r = 0; r < shape.lines; ++r) {
    std::string left = row(r).substr(0, static_cast<size_t>(shape.width));
    // Padding to width + 1 leaves one space between the columns, so with width 80 "A" becomes "A"
    // followed by 80 spaces.
    left.resize(static_cast<size_t>(shape.width) + 1, ' ');
    // Row r + lines fills the right column, so with 96 lines row 96 sits beside row 0.
    bytes += left + row(r + shape.lines) + "\r\n";
  }
  if (shape.footer_number > 0)
    bytes += "\r\n" + shape.footer_name + "   " + std::to_string(shape.footer_number) + "\r\n";
  return bytes + "\f";
}

std::map<int, std::string> rows_from(const std::initializer_list<std::string>& rows, int first) {
  std::map<int, std::string> map;
  for (const std::string& r : rows) map[first++] = r;
  return map;
}

}  // namespace tessel::testing
