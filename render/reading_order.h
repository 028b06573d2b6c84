#ifndef TESSEL_RENDER_READING_ORDER_H
#define TESSEL_RENDER_READING_ORDER_H

#include <climits>
#include <deque>
#include <vector>

#include "render/page.h"
#include "render/paper.h"

namespace tessel::render {

// The page's marks in the order a person reads them: the left column top to
// bottom, then the right column, then the footer. A TESSEL page is a run of
// rows, each the left column's line padded with blanks to the right
// column's start and then the right column's line, and below them, after a
// line left empty, the footer. A row of M + 2W + 1 + R columns fills the
// logical page at the row's own pitch, its left margin is M columns in, and
// the right column starts W + 1 columns after the margin. The stream does
// not tell the right margin R, so W is the widest that leaves the cell
// between the columns blank on every row of that pitch and margin. Within a
// column's line the marks keep the order they came in.
struct ReadingOrder {
  std::vector<const Mark*> marks;  // into the page, or into sorted
  std::vector<Mark> sorted;  // the page's marks by baseline, when they came out of order
  std::deque<Mark> pieces;   // the two sides of runs of blanks the columns part
  // Where each line begins in marks: a run of marks on one baseline; and
  // where its drawn part ends, past its last ink (the blanks after that
  // draw nothing).
  std::vector<std::size_t> lines;
  std::vector<std::size_t> drawn;
  std::size_t right = 0;   // where the right column starts in marks
  std::size_t footer = 0;  // where the footer starts; marks.size() when none
  int right_x = INT_MAX;   // where the right column's leftmost mark is; INT_MAX: none
  // The least and greatest distance between the baselines of successive
  // rows above the footer, on the dots the printer puts them; 0 when there
  // are fewer than two.
  int least_pitch = 0, greatest_pitch = 0;
};
ReadingOrder reading_order(const Page& page, const Paper& paper);

}  // namespace tessel::render

#endif
