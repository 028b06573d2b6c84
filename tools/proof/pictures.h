#ifndef TESSEL_TOOLS_PROOF_PICTURES_H
#define TESSEL_TOOLS_PROOF_PICTURES_H

#include "fontcheck/pcl_reader.h"
#include "fontrules/geometry.h"
#include "proof/canvas.h"

namespace tessel::softfont {

// All glyphs in a 16 by 16 code chart, each dot drawn `scale` pixels wide,
// on grey cells that show the cell the font declares.
Canvas glyph_chart(const SoftFont& font, int scale);

// A letter-size page at 300 dpi as the printer would put it down with the
// digit's tightest layout: lines_per_page at the top of its range, four
// blank top lines, the delimiter line, and the column width and left margin
// the variant was fitted to, two columns of sample text.
Canvas sample_page(const SoftFont& font, const CellLimits& limits);

// The top left corner of a picture, each pixel drawn `scale` wide.
Canvas enlarge_corner(const Canvas& picture, int width, int height, int scale);

}  // namespace tessel::softfont

#endif
