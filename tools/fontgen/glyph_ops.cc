/*
 * Small image operations the font generator applies to rendered glyphs before they are placed in
 * the cell.
 */
#include "fontgen/glyph_ops.h"

#include <cstddef>
#include <algorithm>

namespace tessel::pcl {

GlyphImage trim(const GlyphImage& image) {
  int x0 = image.width, x1 = -1, y0 = image.height, y1 = -1;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.at(x, y)) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  // x1 still at -1 means no dot was set.
  if (x1 < 0) return GlyphImage();
  GlyphImage cut(x1 - x0 + 1, y1 - y0 + 1);
  cut.left = image.left + x0;
  // top counts rows above the baseline, so dropping y0 blank rows lowers it by y0.
  cut.top = image.top - y0;
  for (int y = 0; y < cut.height; ++y)
    for (int x = 0; x < cut.width; ++x) cut.set(x, y, image.at(x0 + x, y0 + y));
  return cut;
}

GlyphImage thin_stems(const GlyphImage& image) {
  // Runs are read from the unchanged image and cleared in the copy, so every run is measured at
  // its original length.
  GlyphImage thinner = image;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width;) {
      if (!image.at(x, y)) {
        ++x;
        continue;
      }
      int end = x;
      while (end < image.width && image.at(end, y)) ++end;
      if (end - x == 2 || end - x == 3) thinner.set(end - 1, y, false);
      x = end;
    }
  return thinner;
}

GlyphImage blank_glyph() {
  GlyphImage blank(1, 1);
  blank.top = 1;
  return blank;
}

}  // namespace tessel::pcl
