#ifndef TESSEL_TOOLS_FONTCHECK_FONT_CHECK_H
#define TESSEL_TOOLS_FONTCHECK_FONT_CHECK_H

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fontcheck/pcl_reader.h"
#include "pcl/font_size.h"

namespace tessel::pcl {

constexpr std::size_t kMaxFontFileSize = 65535;

// Everything wrong with a font file meant for the size digit and variant of
// `limits`; empty when the file is good. It is good when it is a well-formed
// bitmap download (format 0 header, fixed spacing, portrait, type 2, symbol
// set 10U, 300 dpi format 4 class 1 characters whose rasters match their
// sizes), it is unchanged since it was made (its CRC), it holds no byte 26
// and is under 64 KiB, every code that can stand in a printed row has a
// glyph, and every glyph lies inside a declared cell that is no larger than
// the digit's line pitch and character pitch.
std::vector<std::string> check_soft_font(std::span<const std::uint8_t> bytes,
                                         const CellLimits& limits);

// The rules on the glyphs and header alone, for a font already read.
std::vector<std::string> check_metrics(const SoftFont& font, const CellLimits& limits);

}  // namespace tessel::pcl

#endif
