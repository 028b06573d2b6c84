#include "render/reading_order.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <span>
#include <vector>

namespace tessel::render {
namespace {

using Row = std::span<const Mark* const>;

// TESSEL's rows are 8 inches wide on letter paper and 935/120 inch on A4
// (a 120th of an inch being 60 units); the pitch is the row's width over
// its columns, so the width whose quotient is nearest a whole number of
// columns is the row's, whatever paper it is drawn on.
constexpr int kRowWidths[] = {960 * 60, 935 * 60};

// Where the right column of this row starts, in units; past its end when
// the row's geometry gives no right column.
int right_column_start(const Row& row, const Paper& paper) {
  const Mark* first = *std::min_element(row.begin(), row.end(),
                                        [](const Mark* a, const Mark* b) { return a->x < b->x; });
  const int pitch = first->advance;
  if (pitch <= 0) return INT32_MAX;
  double columns = 0;
  for (int width : kRowWidths) {
    const double quotient = static_cast<double>(width) / pitch;
    if (columns == 0 || std::fabs(quotient - std::round(quotient)) <
                            std::fabs(columns - std::round(columns)))
      columns = quotient;
  }
  const long total = std::lround(columns);
  const long margin =
      std::lround(static_cast<double>(first->x - paper.logical_left * kUnitsPerDot) / pitch);
  const long width = (total - margin - 1) / 2;
  if (width < 1) return INT32_MAX;
  // Halfway into the right column's first cell, so a position a unit off
  // still counts.
  return first->x + static_cast<int>((width + 1) * pitch) - pitch / 2;
}

// The rows, top down: each a run of the sorted marks that share a baseline.
struct Rows {
  std::vector<const Mark*> marks;           // by baseline, top down
  std::vector<std::size_t> starts;          // where each row begins in marks
  std::size_t size() const { return starts.size(); }
  Row row(std::size_t i) const {
    const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : marks.size();
    return Row(marks.begin() + static_cast<long>(starts[i]), marks.begin() + static_cast<long>(end));
  }
  int y(std::size_t i) const { return marks[starts[i]]->y; }
};

// A TESSEL page arrives row by row, top down; anything else is sorted,
// the marks of a row keeping the order they came in.
Rows rows_of(const Page& page) {
  Rows rows;
  rows.marks.reserve(page.marks.size());
  bool sorted = true;
  for (const Mark& mark : page.marks) {
    if (rows.marks.empty() || mark.y != rows.marks.back()->y) {
      sorted = sorted && (rows.marks.empty() || mark.y > rows.marks.back()->y);
      rows.starts.push_back(rows.marks.size());
    }
    rows.marks.push_back(&mark);
  }
  if (sorted) return rows;
  std::stable_sort(rows.marks.begin(), rows.marks.end(),
                   [](const Mark* a, const Mark* b) { return a->y < b->y; });
  rows.starts.clear();
  for (std::size_t i = 0; i < rows.marks.size(); ++i)
    if (i == 0 || rows.marks[i]->y != rows.marks[i - 1]->y) rows.starts.push_back(i);
  return rows;
}

// The last row is a footer when a line left empty parts it from the rows
// above, which follow each other line by line.
bool last_row_is_footer(const Rows& rows) {
  const std::size_t n = rows.size();
  if (n < 3) return false;
  int pitch = INT32_MAX;
  for (std::size_t i = 0; i + 2 < n; ++i) pitch = std::min(pitch, rows.y(i + 1) - rows.y(i));
  return rows.y(n - 1) - rows.y(n - 2) > pitch + pitch / 2;
}

}  // namespace

ReadingOrder reading_order(const Page& page, const Paper& paper) {
  const Rows rows = rows_of(page);
  ReadingOrder order;
  order.marks.reserve(page.marks.size());
  const std::size_t body = rows.size() - (last_row_is_footer(rows) ? 1 : 0);
  std::vector<const Mark*> right;
  right.reserve(page.marks.size());
  for (std::size_t i = 0; i < body; ++i) {
    const Row row = rows.row(i);
    const int split = right_column_start(row, paper);
    for (const Mark* mark : row) (mark->x < split ? order.marks : right).push_back(mark);
    if (i == 0) continue;
    const int pitch = (to_dot(rows.y(i)) - to_dot(rows.y(i - 1))) * kUnitsPerDot;
    order.least_pitch = i == 1 ? pitch : std::min(order.least_pitch, pitch);
    order.greatest_pitch = std::max(order.greatest_pitch, pitch);
  }
  order.right = order.marks.size();
  order.marks.insert(order.marks.end(), right.begin(), right.end());
  order.footer = order.marks.size();
  if (body < rows.size()) {
    const Row footer = rows.row(body);
    order.marks.insert(order.marks.end(), footer.begin(), footer.end());
  }
  return order;
}

}  // namespace tessel::render
