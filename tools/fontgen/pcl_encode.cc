/*
 * Byte-level builders for the PCL commands and character records that the font writer emits.
 */
#include "fontgen/pcl_encode.h"

#include <cstddef>
#include <algorithm>
#include <string>

#include "pcl/font_format.h"

namespace tessel::pcl {

void put_u16(Bytes& out, int value) {
  // Big-endian; the cast wraps negative values, so -1 is written as FF FF.
  const auto word = static_cast<std::uint16_t>(value);
  out.push_back(static_cast<std::uint8_t>(word >> 8));
  out.push_back(static_cast<std::uint8_t>(word & 0xFF));
}

void put_text(Bytes& out, std::string_view text) {
  for (char c : text) out.push_back(static_cast<std::uint8_t>(c));
}

void put_command(Bytes& out, std::string_view group, int value, char terminator) {
  out.push_back(pcl::kEsc);
  put_text(out, group);
  // The number is written in decimal, with a leading minus when it is negative, so any int value
  // is accepted.
  put_text(out, std::to_string(value));
  out.push_back(static_cast<std::uint8_t>(terminator));
}

Bytes encode_char_descriptor(const GlyphImage& image, int delta_x_quarter_dots) {
  // Six fixed bytes, then five 16-bit fields, make up the 16 bytes; the third byte holds the
  // descriptor size less two.
  Bytes out = {pcl::kBitmapCharFormat, 0, pcl::kCharDescriptorSize - 2,
               pcl::kBitmapClass, 0, 0};
  put_u16(out, image.left);
  put_u16(out, image.top);
  put_u16(out, image.width);
  put_u16(out, image.height);
  put_u16(out, delta_x_quarter_dots);
  return out;
}

Bytes encode_bitmap(const GlyphImage& image) {
  const int row_bytes = (image.width + 7) / 8;
  // Starts all zero, so only set dots are ORed in and the padding bits at row ends stay clear.
  Bytes out(static_cast<std::size_t>(row_bytes * image.height), 0);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.at(x, y))
        out[static_cast<std::size_t>(y * row_bytes + x / 8)] |=
            static_cast<std::uint8_t>(0x80 >> (x % 8));
  return out;
}

bool contains_byte(const Bytes& bytes, std::uint8_t value) {
  return std::find(bytes.begin(), bytes.end(), value) != bytes.end();
}

}  // namespace tessel::pcl
