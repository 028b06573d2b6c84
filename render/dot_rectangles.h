#ifndef TESSEL_RENDER_DOT_RECTANGLES_H
#define TESSEL_RENDER_DOT_RECTANGLES_H

#include <vector>

#include "render/soft_font.h"

namespace tessel::render {

// A block of ink dots, from the glyph bitmap's top left corner, in dots.
struct DotRectangle {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool operator==(const DotRectangle&) const = default;
};

// The glyph's ink as rectangles that cover every ink dot once: each row's
// runs of dots, a run joined with the same run on the rows below it.
std::vector<DotRectangle> dot_rectangles(const Glyph& glyph);

}  // namespace tessel::render

#endif
