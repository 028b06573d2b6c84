#include "render/reading_order.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <span>
#include <utility>
#include <vector>

namespace tessel::render {
namespace {

using Row = std::span<const Mark>;

// TESSEL's rows are 8 inches wide on letter paper and 935/120 inch on A4
// (a 120th of an inch being 60 units); the pitch is the row's width over
// its columns, held in whole units. Some pitches are a whole number of
// columns on either paper (524 units: 110 letter columns or 107 A4 ones),
// so the row is read on the paper drawn on when its columns fit within
// that rounding, and otherwise on the width whose quotient is nearest a
// whole number of columns, whatever paper it is drawn on.
constexpr int kRowWidths[] = {960 * 60, 935 * 60};

double columns_of(int pitch, const Paper& paper) {
  const int own = std::abs(kRowWidths[0] - paper.logical_width * kUnitsPerDot) <
                          std::abs(kRowWidths[1] - paper.logical_width * kUnitsPerDot)
                      ? kRowWidths[0]
                      : kRowWidths[1];
  const double own_columns = static_cast<double>(own) / pitch;
  if (std::fabs(own_columns - std::round(own_columns)) <= own_columns * 0.5 / pitch)
    return own_columns;
  double columns = 0;
  for (int width : kRowWidths) {
    const double quotient = static_cast<double>(width) / pitch;
    if (columns == 0 || std::fabs(quotient - std::round(quotient)) <
                            std::fabs(columns - std::round(columns)))
      columns = quotient;
  }
  return columns;
}

// The nearest whole number to num / den (den > 0), halves away from zero.
long nearest(long num, long den) {
  return num >= 0 ? (2 * num + den) / (2 * den) : -((2 * -num + den) / (2 * den));
}

// The cells of a row, found from its pitch, and where its left margin is.
struct RowGeometry {
  int margin_x = 0;  // the row's first cell, in units
  int pitch = 0;
  long cells = 0;    // margin, both columns, the blank between and the right margin
  long margin = 0;   // the left margin's cells
  bool operator==(const RowGeometry&) const = default;
};

// A row begins at its left margin: the left column's line, blanks
// included, comes first.
RowGeometry geometry_of(const Row& row, bool left_to_right, const Paper& paper) {
  const Mark* first =
      left_to_right ? &row.front()
                    : &*std::min_element(row.begin(), row.end(),
                                         [](const Mark& a, const Mark& b) { return a.x < b.x; });
  RowGeometry g{first->x, first->advance};
  if (g.pitch <= 0) return g;
  g.cells = std::lround(columns_of(g.pitch, paper));
  g.margin = nearest(first->x - paper.logical_left * kUnitsPerDot, g.pitch);
  return g;
}

// The cell of a mark, counted from the row's margin.
long cell_of(const Mark& mark, const RowGeometry& g) {
  return nearest(mark.x - g.margin_x, g.pitch);
}

// The column width of the rows that share this geometry. A row is the left
// margin, two columns of W cells with one blank cell between, and the right
// margin, which the stream does not send: W is at most half of what the
// margin leaves. The blank cell between the columns carries no ink on any
// row, and a right column's line ends within 2W cells of the margin; the
// widest W that allows both splits the rows where the printer's did.
long column_width(const std::vector<std::pair<Row, bool>>& rows, const RowGeometry& g) {
  const long widest = (g.cells - g.margin - 1) / 2;
  if (widest < 1) return 0;
  // A mark's cell grows with its x, so a row drawn left to right is
  // searched for ink at the few cells that may part the columns, and its
  // last ink is found from its end; another row (an overprint) is gone
  // through mark by mark. No mark stands left of the row's margin.
  const auto cells = static_cast<std::size_t>(2 * widest + 1);
  std::vector<char> inked(cells + 1, false);  // by the rows gone through; the last: beyond
  std::vector<Row> in_order;
  long last = 0;
  const auto has_ink = [](const Mark& mark) { return mark.glyph->has_ink; };
  for (const auto& [row, left_to_right] : rows) {
    if (left_to_right) {
      in_order.push_back(row);
      const auto ink = std::find_if(row.rbegin(), row.rend(), has_ink);
      if (ink != row.rend()) last = std::max(last, cell_of(*ink, g));
      continue;
    }
    for (const Mark& mark : row) {
      if (!mark.glyph->has_ink) continue;
      const long cell = cell_of(mark, g);
      last = std::max(last, cell);
      inked[std::min(static_cast<std::size_t>(cell), cells)] = true;
    }
  }
  const auto inked_at = [&](long width) {
    if (inked[static_cast<std::size_t>(width)]) return true;
    for (const Row& row : in_order) {
      auto mark = std::partition_point(row.begin(), row.end(),
                                       [&](const Mark& m) { return cell_of(m, g) < width; });
      for (; mark != row.end() && cell_of(*mark, g) == width; ++mark)
        if (mark->glyph->has_ink) return true;
    }
    return false;
  };
  const long narrowest = std::max(1L, (last + 1) / 2);
  for (long width = widest; width >= narrowest; --width)
    if (!inked_at(width)) return width;
  return widest;
}

// Where the right column of rows of this geometry starts, in units; past
// their end when the geometry gives no right column.
int right_column_start(const RowGeometry& g, long width) {
  if (g.pitch <= 0 || width < 1) return INT32_MAX;
  // Halfway into the right column's first cell, so a position a unit off
  // still counts.
  return g.margin_x + static_cast<int>((width + 1) * g.pitch) - g.pitch / 2;
}

// The rows, top down: each a run of the sorted marks that share a baseline.
struct Rows {
  std::vector<Mark> sorted;          // the marks by baseline, when they came out of order
  std::span<const Mark> marks;       // by baseline, top down
  std::vector<std::size_t> starts;   // where each row begins in marks
  std::vector<char> left_to_right;   // by row: whether its marks came left to right
  std::size_t size() const { return starts.size(); }
  Row row(std::size_t i) const {
    const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : marks.size();
    return marks.subspan(starts[i], end - starts[i]);
  }
  int y(std::size_t i) const { return marks[starts[i]].y; }
};

// Where each row begins among marks: the marks that share a baseline, and
// whether they came left to right. Returns false when a baseline comes
// above the one before.
bool find_rows(std::span<const Mark> marks, Rows& rows) {
  bool sorted = true;
  for (std::size_t i = 0; i < marks.size();) {
    const int y = marks[i].y;
    sorted = sorted && (i == 0 || y > marks[i - 1].y);
    rows.starts.push_back(i);
    bool left_to_right = true;
    for (++i; i < marks.size() && marks[i].y == y; ++i)
      left_to_right &= marks[i].x >= marks[i - 1].x;
    rows.left_to_right.push_back(left_to_right);
  }
  return sorted;
}

// A TESSEL page arrives row by row, top down; anything else is sorted,
// the marks of a row keeping the order they came in.
Rows rows_of(const Page& page) {
  Rows rows;
  rows.marks = page.marks;
  if (find_rows(rows.marks, rows)) return rows;
  rows.sorted = page.marks;
  std::stable_sort(rows.sorted.begin(), rows.sorted.end(),
                   [](const Mark& a, const Mark& b) { return a.y < b.y; });
  rows.marks = rows.sorted;
  rows.starts.clear();
  rows.left_to_right.clear();
  find_rows(rows.marks, rows);
  return rows;
}

// Appends pointers to the marks to the list.
void append(std::vector<const Mark*>& list, Row marks) {
  const std::size_t at = list.size();
  list.resize(at + marks.size());
  const Mark** out = list.data() + at;
  for (const Mark& mark : marks) *out++ = &mark;
}

// Where a run of blanks that begins left of the split and ends right of it
// parts: the blanks left of the split, or 0 when the mark does not cross it.
int blanks_left_of(const Mark& mark, int split) {
  if (mark.count == 1 || mark.x + (mark.count - 1) * mark.advance < split) return 0;
  return (split - mark.x + mark.advance - 1) / mark.advance;
}

// Appends the row's marks left of the split to one list and the others to
// the other, each in the order they came; a run of blanks across the split
// goes in two pieces, kept in `pieces`. A row drawn left to right parts in
// one place, and goes over in two runs.
void split_row(Row row, bool left_to_right, int split, std::vector<const Mark*>& left,
               std::vector<const Mark*>& right, std::deque<Mark>& pieces) {
  auto in_left = [split](const Mark& mark) { return mark.x < split; };
  auto add = [&](const Mark& mark) {
    if (!in_left(mark)) {
      right.push_back(&mark);
    } else if (const int blanks = blanks_left_of(mark, split); blanks == 0) {
      left.push_back(&mark);
    } else {
      Mark& before = pieces.emplace_back(mark);
      before.count = blanks;
      Mark& after = pieces.emplace_back(mark);
      after.x += blanks * mark.advance;
      after.count -= blanks;
      left.push_back(&before);
      right.push_back(&after);
    }
  };
  if (left_to_right || std::is_partitioned(row.begin(), row.end(), in_left)) {
    auto part = std::partition_point(row.begin(), row.end(), in_left);
    if (part != row.begin() && blanks_left_of(part[-1], split) > 0) --part;
    append(left, {row.begin(), part});
    if (part != row.end() && in_left(*part)) add(*part++);
    append(right, {part, row.end()});
    return;
  }
  for (const Mark& mark : row) add(mark);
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
  Rows rows = rows_of(page);
  ReadingOrder order;
  order.marks.reserve(page.marks.size());
  const std::size_t body = rows.size() - (last_row_is_footer(rows) ? 1 : 0);
  std::vector<const Mark*> right;
  right.reserve(page.marks.size());
  std::vector<RowGeometry> geometry(body);
  for (std::size_t i = 0; i < body; ++i)
    geometry[i] = geometry_of(rows.row(i), rows.left_to_right[i], paper);
  std::vector<std::pair<RowGeometry, int>> splits;  // one for each geometry on the page
  for (std::size_t i = 0; i < body; ++i) {
    if (std::any_of(splits.begin(), splits.end(),
                    [&](const auto& s) { return s.first == geometry[i]; }))
      continue;
    std::vector<std::pair<Row, bool>> alike;
    for (std::size_t j = i; j < body; ++j)
      if (geometry[j] == geometry[i]) alike.emplace_back(rows.row(j), rows.left_to_right[j]);
    splits.emplace_back(geometry[i],
                        right_column_start(geometry[i], column_width(alike, geometry[i])));
  }
  struct Part {
    std::size_t begin, end;
    int y;
  };
  std::vector<Part> right_lines;
  int last_y = 0;
  // A line begins where a row's part does, unless it carries on the line
  // before on the same baseline.
  auto add_line = [&](std::size_t begin, std::size_t end, int y) {
    if (end == begin || (!order.lines.empty() && y == last_y)) return;
    order.lines.push_back(begin);
    last_y = y;
  };
  for (std::size_t i = 0; i < body; ++i) {
    const Row row = rows.row(i);
    const int split = std::find_if(splits.begin(), splits.end(), [&](const auto& s) {
                        return s.first == geometry[i];
                      })->second;
    const std::size_t left_begin = order.marks.size(), right_begin = right.size();
    split_row(row, rows.left_to_right[i], split, order.marks, right, order.pieces);
    add_line(left_begin, order.marks.size(), rows.y(i));
    right_lines.push_back({right_begin, right.size(), rows.y(i)});
    if (i == 0) continue;
    const int pitch = (to_dot(rows.y(i)) - to_dot(rows.y(i - 1))) * kUnitsPerDot;
    order.least_pitch = i == 1 ? pitch : std::min(order.least_pitch, pitch);
    order.greatest_pitch = std::max(order.greatest_pitch, pitch);
  }
  order.right = order.marks.size();
  order.marks.insert(order.marks.end(), right.begin(), right.end());
  for (const Part& part : right_lines)
    add_line(order.right + part.begin, order.right + part.end, part.y);
  order.footer = order.marks.size();
  if (body < rows.size()) {
    append(order.marks, rows.row(body));
    add_line(order.footer, order.marks.size(), rows.y(body));
  }
  order.drawn.resize(order.lines.size());
  for (std::size_t line = 0; line < order.lines.size(); ++line) {
    std::size_t end = line + 1 < order.lines.size() ? order.lines[line + 1] : order.marks.size();
    while (end > order.lines[line] && !order.marks[end - 1]->glyph->has_ink) --end;
    order.drawn[line] = end;
  }
  for (const Mark* mark : right) order.right_x = std::min(order.right_x, mark->x);
  order.sorted = std::move(rows.sorted);
  return order;
}

}  // namespace tessel::render
