#ifndef TESSEL_TOOLS_FONTGEN_FITTER_H
#define TESSEL_TOOLS_FONTGEN_FITTER_H

#include "fontgen/renderer.h"
#include "pcl/font_size.h"
#include "pcl/glyph.h"

namespace tessel::pcl {

// Limits on the shape of the type: how far it may be condensed or widened
// (x size over y size), and whether stems thicker than a dot are thinned.
struct ShapeLimits {
  double min_aspect = 1.0;
  double max_aspect = 1.0;
  bool light = false;
};

// The size chosen for a whole font and where its glyphs sit in the cell.
struct FontPlan {
  CellLimits cell;
  RenderStyle style;
  int baseline = 0;  // rows of the cell above the baseline
  int shift_x = 0;   // added to every rendered glyph's left offset
  int stroke = 1;    // stem thickness, used for the drawn line graphics
  bool thin_stems = false;
  int x_height = 0;
};

// Picks the largest type whose printable ASCII characters all fit the cell
// together: the tallest y size, then the widest x size within the shape
// limits. Throws std::runtime_error when not even tiny type fits.
FontPlan plan_font(const FaceRenderer& face, const CellLimits& cell,
                   const ShapeLimits& shape);

// The glyph for a code page 437 code, inside the cell: rendered at the plan's
// size, or smaller where the character would not fit (tall accented
// capitals, wide symbols); the line graphics are drawn to the cell edges.
GlyphImage fit_glyph(const FaceRenderer& face, const FontPlan& plan, int code);

}  // namespace tessel::pcl

#endif
