#ifndef TESSEL_TOOLS_FONTGEN_GLYPH_OPS_H
#define TESSEL_TOOLS_FONTGEN_GLYPH_OPS_H

#include "pcl/glyph.h"

namespace tessel::pcl {

// The image cut down to its inked rows and columns, offsets kept true; a
// glyph without ink comes back 0 by 0.
GlyphImage trim(const GlyphImage& image);

// Lighter strokes: every horizontal run of two or three dots, the width of a
// stem or a curve, loses its rightmost dot. Wider runs (bars, serifs) and
// single dots stay, so nothing breaks apart; vertical strokes get thinner
// while horizontal ones keep their weight.
GlyphImage thin_stems(const GlyphImage& image);

// A character without ink (the blank, the no-break space). PCL wants at
// least one row and column, so it is one blank dot just above the baseline.
GlyphImage blank_glyph();

}  // namespace tessel::pcl

#endif
