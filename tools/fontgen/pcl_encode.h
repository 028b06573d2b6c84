#ifndef TESSEL_TOOLS_FONTGEN_PCL_ENCODE_H
#define TESSEL_TOOLS_FONTGEN_PCL_ENCODE_H

#include <cstdint>
#include <string_view>
#include <vector>

#include "pcl/glyph.h"

namespace tessel::pcl {

using Bytes = std::vector<std::uint8_t>;

void put_u16(Bytes& out, int value);
void put_text(Bytes& out, std::string_view text);

// ESC, the two group characters, the decimal value and the terminator, as
// in ESC *c65E.
void put_command(Bytes& out, std::string_view group, int value, char terminator);

// The 16-byte format 4, class 1 descriptor for the image.
Bytes encode_char_descriptor(const GlyphImage& image, int delta_x_quarter_dots);

// The image as PCL raster rows: one bit a dot, leftmost dot in the top bit,
// each row filled up to whole bytes with zero bits.
Bytes encode_bitmap(const GlyphImage& image);

bool contains_byte(const Bytes& bytes, std::uint8_t value);

}  // namespace tessel::pcl

#endif
