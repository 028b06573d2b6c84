#include "render/reading_order.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

namespace tessel::render {
namespace {

using Row = std::vector<const Mark*>;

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

// The last row is a footer when a line left empty parts it from the rows
// above, which follow each other line by line.
bool last_row_is_footer(const std::map<int, Row>& rows) {
  if (rows.size() < 3) return false;
  int pitch = INT32_MAX;
  for (auto row = rows.begin(), next = std::next(row); next != std::prev(rows.end()); ++row, ++next)
    pitch = std::min(pitch, next->first - row->first);
  auto last = std::prev(rows.end());
  return last->first - std::prev(last)->first > pitch + pitch / 2;
}

}  // namespace

std::vector<const Mark*> reading_order(const Page& page, const Paper& paper) {
  std::map<int, Row> rows;  // by baseline, top down
  for (const Mark& mark : page.marks) rows[mark.y].push_back(&mark);
  std::vector<const Mark*> order;
  order.reserve(page.marks.size());
  const Row* footer = nullptr;
  if (last_row_is_footer(rows)) {
    footer = &std::prev(rows.end())->second;
  }
  std::vector<const Mark*> right;
  for (const auto& [y, row] : rows) {
    if (&row == footer) continue;
    const int split = right_column_start(row, paper);
    for (const Mark* mark : row) (mark->x < split ? order : right).push_back(mark);
  }
  order.insert(order.end(), right.begin(), right.end());
  if (footer) order.insert(order.end(), footer->begin(), footer->end());
  return order;
}

}  // namespace tessel::render
