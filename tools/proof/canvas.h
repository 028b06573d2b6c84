#ifndef TESSEL_TOOLS_PROOF_CANVAS_H
#define TESSEL_TOOLS_PROOF_CANVAS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pcl/glyph.h"

namespace tessel::pcl {

// An 8-bit grey picture, 0 black and 255 white, that starts white.
struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> grey;

  Canvas(int w, int h)
      : width(w), height(h), grey(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 255) {}

  void put(int x, int y, std::uint8_t value) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    grey[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
         static_cast<std::size_t>(x)] = value;
  }
  void fill(int x0, int y0, int x1, int y1, std::uint8_t value) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) put(x, y, value);
  }
  // Draws the glyph's ink black with its reference point at (x, baseline),
  // each dot as a scale by scale square.
  void draw(const GlyphImage& glyph, int x, int baseline, int scale = 1) {
    for (int gy = 0; gy < glyph.height; ++gy)
      for (int gx = 0; gx < glyph.width; ++gx)
        if (glyph.at(gx, gy)) {
          const int px = x + (glyph.left + gx) * scale;
          const int py = baseline + (gy - glyph.top) * scale;
          fill(px, py, px + scale, py + scale, 0);
        }
  }
};

}  // namespace tessel::pcl

#endif
