#ifndef TESSEL_TOOLS_FONTGEN_PCL_WRITER_H
#define TESSEL_TOOLS_FONTGEN_PCL_WRITER_H

#include <map>
#include <string>

#include "fontgen/fitter.h"
#include "fontgen/pcl_encode.h"

namespace tessel::pcl {

// The whole soft font download for a plan and its glyphs by code: the font
// header (descriptor and copyright text, which ends in the file's CRC), then
// ESC *c#E and ESC (s#W with descriptor and raster for each character.
// Throws std::runtime_error if any byte would be 26.
Bytes write_soft_font(const FontPlan& plan, const std::map<int, GlyphImage>& glyphs);

}  // namespace tessel::pcl

#endif
