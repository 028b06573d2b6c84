/*
 * Splits a glyph's ink into rectangles row by row. Each run of ink dots in a row either extends a
 * rectangle from the row above that has the same x and width, or starts a new one-row rectangle.
 */
#include "render/dot_rectangles.h"

namespace tessel::render {

std::vector<DotRectangle> dot_rectangles(const Glyph& glyph) {
  std::vector<DotRectangle> done;
  std::vector<DotRectangle> open;  // runs reaching the row above
  std::vector<DotRectangle> next;
  for (int y = 0; y < glyph.height; ++y) {
    next.clear();
    for (int x = 0; x < glyph.width;) {
      if (!glyph.ink(x, y)) {
        ++x;
        continue;
      }
      int end = x;
      while (end < glyph.width && glyph.ink(end, y)) ++end;
      DotRectangle run{x, y, end - x, 1};
      for (DotRectangle& above : open)
        if (above.x == run.x && above.width == run.width) {
          run = above;
          ++run.height;
          // Width 0 stops a second run from matching it and keeps it out of done, since it lives
          // on in next.
          above.width = 0;  // taken
          break;
        }
      next.push_back(run);
      x = end;
    }
    for (const DotRectangle& above : open)
      if (above.width > 0) done.push_back(above);
    open.swap(next);
  }
  done.insert(done.end(), open.begin(), open.end());
  return done;
}

}  // namespace tessel::render
