#ifndef TESSEL_PCL_GLYPH_H
#define TESSEL_PCL_GLYPH_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessel::pcl {

// A one-bit glyph image placed against its reference point, the way a PCL
// bitmap character is: the reference point lies on the baseline at the left
// edge of the character cell, x grows to the right and rows go down.
struct GlyphImage {
  int left = 0;    // dots from the reference point to the first column
  int top = 0;     // dots from the baseline up to the first row
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> ink;  // width * height cells, 0 or 1, by rows

  GlyphImage() = default;
  GlyphImage(int w, int h) : width(w), height(h), ink(static_cast<std::size_t>(w * h)) {}

  bool at(int x, int y) const {
    return ink[static_cast<std::size_t>(y * width + x)] != 0;
  }
  void set(int x, int y, bool on = true) {
    ink[static_cast<std::size_t>(y * width + x)] = on ? 1 : 0;
  }
};

}  // namespace tessel::pcl

#endif
