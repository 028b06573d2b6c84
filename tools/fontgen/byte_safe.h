#ifndef TESSEL_TOOLS_FONTGEN_BYTE_SAFE_H
#define TESSEL_TOOLS_FONTGEN_BYTE_SAFE_H

#include "pcl/glyph.h"

namespace tessel::pcl {

// Room around a glyph inside its cell, in dots.
struct CellRoom {
  int cell_width = 0;
  int cell_height = 0;
  int baseline = 0;
};

// The same glyph laid out so that neither its descriptor (with this delta X)
// nor its raster rows hold the byte the program replaces on the way to the
// printer. Blank columns on the left move the byte boundaries of the rows,
// blank rows change the top offset and the height; all stay inside the cell,
// so the print does not change. Only if no such padding helps is a one-dot
// hole in the offending byte filled. Throws std::runtime_error if even that
// leaves the byte (which a glyph inside a cell this small cannot do).
GlyphImage byte_safe_glyph(const GlyphImage& image, const CellRoom& room,
                           int delta_x_quarter_dots);

}  // namespace tessel::pcl

#endif
