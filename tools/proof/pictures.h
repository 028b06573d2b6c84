#ifndef TESSEL_TOOLS_PROOF_PICTURES_H
#define TESSEL_TOOLS_PROOF_PICTURES_H

#include "fontcheck/pcl_reader.h"
#include "proof/canvas.h"

namespace tessel::pcl {

// All glyphs in a 16 by 16 code chart, each dot drawn `scale` pixels wide,
// on grey cells that show the cell the font declares.
Canvas glyph_chart(const SoftFont& font, int scale);

}  // namespace tessel::pcl

#endif
