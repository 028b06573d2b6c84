#ifndef TESSEL_TOOLS_FONTGEN_BOXDRAW_H
#define TESSEL_TOOLS_FONTGEN_BOXDRAW_H

#include <optional>

#include "pcl/glyph.h"

namespace tessel::pcl {

struct CellBox {
  int width = 0;
  int height = 0;
  int baseline = 0;  // rows above the baseline
  int stroke = 1;    // line thickness in dots
};

// The shades, box-drawing lines and blocks of code page 437 (176 to 223),
// drawn to the cell's edges so that they join up with their neighbours;
// nothing for other codes. The image covers the whole cell.
std::optional<GlyphImage> draw_cell_graphic(int code, const CellBox& cell);

}  // namespace tessel::pcl

#endif
