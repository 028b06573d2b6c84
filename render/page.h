#ifndef TESSEL_RENDER_PAGE_H
#define TESSEL_RENDER_PAGE_H

#include <memory>
#include <vector>

#include "render/paper.h"
#include "render/soft_font.h"

namespace tessel::render {

// Positions on a page are in the printer's units of 1/7200 inch from the
// paper's top left corner.
constexpr int kUnitsPerDot = 24;

// The dot a position lands on (halves up).
constexpr int to_dot(int units) { return (units + kUnitsPerDot / 2) / kUnitsPerDot; }

// One character drawn on a page: the glyph's reference point, the advance
// the cursor made after it, and the font it was drawn from. A space that
// draws nothing may stand for `count` of them, each an advance after the
// one before: half the characters of a page of text are blanks, most of
// them in runs.
struct Mark {
  // Left unset: the printer makes room for a run of characters' marks
  // before it knows how many the run needs, and sets each one it uses.
  Mark() {}  // not "= default", which a vector would fill with zeros
  Mark(int at_x, int at_y, int advance_by, int blanks, const Glyph* drawn, const SoftFont* from)
      : x(at_x), y(at_y), advance(advance_by), count(blanks), glyph(drawn), font(from) {}

  int x;
  int y;
  int advance;
  int count;
  const Glyph* glyph;
  const SoftFont* font;
};

// One printed page, in the order the characters arrived. The glyphs and
// fonts it points to live at least until the page has been handed on.
struct Page {
  int number = 0;  // from 1, in the order the printer prints them
  std::vector<Mark> marks;
};

// Where finished pages go. A sink may take the page's marks, leaving it
// others (the printer starts the next page empty), and may go on with the
// page after page() returns; a sink that passes pages on passes settle()
// on too.
class PageSink {
 public:
  virtual ~PageSink() = default;
  virtual void page(Page& page) = 0;
  // Waits until no page handed on needs the glyphs and fonts it points to
  // any more, so that they may be changed or freed.
  virtual void settle() = 0;
  virtual void finish() = 0;
};

}  // namespace tessel::render

#endif
