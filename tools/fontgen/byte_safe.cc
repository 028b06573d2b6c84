/*
 * Rewrites a glyph so that its encoded descriptor and raster avoid the forbidden byte, trying
 * blank padding first and a filled hole last. pad_rows and is_safe carry out the search, encoding
 * through the same functions the writer uses.
 */
#include "fontgen/byte_safe.h"

#include <cstddef>
#include <optional>
#include <stdexcept>

#include "fontgen/pcl_encode.h"
#include "pcl/font_format.h"

namespace tessel::pcl {
namespace {

GlyphImage pad(const GlyphImage& image, int left, int top, int bottom) {
  GlyphImage padded(image.width + left, image.height + top + bottom);
  // Offsets move with the padding so the ink keeps its place: left 3 and top 10, padded by 2
  // columns and 1 row, become left 1 and top 11.
  padded.left = image.left - left;
  padded.top = image.top + top;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      padded.set(x + left, y + top, image.at(x, y));
  return padded;
}

bool is_safe(const GlyphImage& image, int delta_x) {
  return !contains_byte(encode_char_descriptor(image, delta_x), pcl::kForbiddenByte) &&
         !contains_byte(encode_bitmap(image), pcl::kForbiddenByte);
}

// Tries blank rows above and below, as far as the cell has room for them.
std::optional<GlyphImage> pad_rows(const GlyphImage& image, const CellRoom& room,
                                   int left, int delta_x) {
  const int room_above = room.baseline - image.top;
  const int room_below = (room.cell_height - room.baseline) - (image.height - image.top);
  // Tries no padding, then one row below, then one above, then both.
  for (int top = 0; top <= 1 && top <= room_above; ++top)
    for (int bottom = 0; bottom <= 1 && bottom <= room_below; ++bottom) {
      GlyphImage padded = pad(image, left, top, bottom);
      if (is_safe(padded, delta_x)) return padded;
    }
  return std::nullopt;
}

// 00011010 is the only way a raster byte can be 26; filling its lone hole
// gives 00011110 and touches no other byte.
GlyphImage fill_holes(GlyphImage image) {
  const Bytes rows = encode_bitmap(image);
  const int row_bytes = (image.width + 7) / 8;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i] == pcl::kForbiddenByte) {
      const int y = static_cast<int>(i) / row_bytes;
      // The row is i / row_bytes and the column is that byte's first column plus 5; with 2 bytes a
      // row, byte 3 gives the dot (13, 1).
      const int x = static_cast<int>(i) % row_bytes * 8 + 5;
      image.set(x, y);
    }
  return image;
}

}  // namespace

GlyphImage byte_safe_glyph(const GlyphImage& image, const CellRoom& room,
                           int delta_x_quarter_dots) {
  // Left padding of 0 to 7 columns covers every alignment of dots to byte boundaries. It never
  // exceeds image.left, so the left offset stays at zero or above.
  for (int left = 0; left <= 7 && left <= image.left; ++left)
    if (auto safe = pad_rows(image, room, left, delta_x_quarter_dots)) return *safe;
  if (auto safe = pad_rows(fill_holes(image), room, 0, delta_x_quarter_dots))
    return *safe;
  throw std::runtime_error("cannot lay out a glyph without the byte 26");
}

}  // namespace tessel::pcl
