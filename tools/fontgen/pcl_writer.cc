/*
 * Builds the complete soft font file. The header command comes first, with the font descriptor and
 * notice, then one character definition per glyph in code order, and finally seal runs over the
 * whole buffer. Each glyph passes through byte_safe_glyph before it is encoded. The finished file
 * is checked once more for the forbidden byte, which also catches values in the header.
 */
#include "fontgen/pcl_writer.h"

#include <cstddef>
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "fontgen/byte_safe.h"
#include "pcl/font_format.h"
#include "pcl/font_seal.h"

namespace tessel::pcl {
namespace {

// The source outlines' notice travels with every font made from them.
constexpr std::string_view kNotice =
    "Bitmaps rendered from DejaVu Sans Mono. Copyright (c) 2003 by "
    "Bitstream, Inc. All Rights Reserved. Bitstream Vera is a trademark of "
    "Bitstream, Inc. DejaVu changes are in public domain.";

int width_type(const RenderStyle& style) {
  const double aspect = static_cast<double>(style.x_ppem) / style.y_ppem;
  // x_ppem over y_ppem picks the width class; 8 by 10 gives 0.8 and so -2.
  if (aspect >= 0.95) return 0;
  if (aspect >= 0.85) return -1;  // semi-condensed
  if (aspect >= 0.75) return -2;  // condensed
  return -3;                      // compressed
}

std::string font_name(const FontPlan& plan) {
  std::string name = plan.cell.thin ? "TESSEL Thin " : "TESSEL Mono ";
  name += static_cast<char>('0' + plan.cell.digit);
  // Pads with spaces, or cuts a longer name, to exactly kFontNameLength characters.
  name.resize(pcl::kFontNameLength, ' ');
  return name;
}

void put_at(Bytes& out, int offset, int value) {
  // Same big-endian layout as put_u16, but written in place into the descriptor.
  const auto word = static_cast<std::uint16_t>(value);
  out[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(word >> 8);
  out[static_cast<std::size_t>(offset) + 1] = static_cast<std::uint8_t>(word & 0xFF);
}

void put_byte(Bytes& out, int offset, int value) {
  // Negative values, such as the stroke weight -2, are stored as their low byte, 0xFE.
  out[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(value);
}

Bytes font_descriptor(const FontPlan& plan, int first_code, int last_code) {
  using namespace pcl;
  const CellLimits& cell = plan.cell;
  Bytes d(kDescriptorSize, 0);
  put_at(d, kSizeField, kDescriptorSize);
  put_byte(d, kHeaderFormat, kBitmapHeaderFormat);
  put_byte(d, kFontType, kFontType256);
  put_at(d, kBaseline, plan.baseline);
  put_at(d, kCellWidth, cell.cell_width);
  put_at(d, kCellHeight, cell.cell_height);
  put_at(d, kSymbolSet, kSymbolSet10U);
  // Lengths in quarter dots: the cell is the pitch and the line spacing.
  put_at(d, kPitch, 4 * cell.cell_width);
  put_at(d, kHeight, 4 * plan.style.y_ppem);
  put_at(d, kXHeight, 4 * plan.x_height);
  put_byte(d, kWidthType, width_type(plan.style));
  put_byte(d, kStrokeWeight, cell.thin ? -2 : 0);
  put_byte(d, kQuality, 2);
  // A third of the rows below the baseline, at least 1, given as a negative: cell height 12 with
  // baseline 9 gives -1.
  put_byte(d, kUnderlineDistance, -std::max(1, (cell.cell_height - plan.baseline) / 3));
  put_byte(d, kUnderlineHeight, plan.stroke);
  put_at(d, kTextHeight, 4 * cell.cell_height);
  put_at(d, kTextWidth, 4 * cell.cell_width);
  put_at(d, kFirstCode, first_code);
  put_at(d, kLastCode, last_code);
  const std::string name = font_name(plan);
  for (int i = 0; i < kFontNameLength; ++i)
    put_byte(d, kFontName + i, name[static_cast<std::size_t>(i)]);
  return d;
}

Bytes header_command(const FontPlan& plan, int first_code, int last_code) {
  const Bytes descriptor = font_descriptor(plan, first_code, last_code);
  std::string copyright(kNotice);
  copyright += pcl::kCrcTag;
  copyright += std::string(pcl::kCrcDigits, '0');
  Bytes out;
  put_command(out, ")s", static_cast<int>(descriptor.size() + copyright.size()), 'W');
  out.insert(out.end(), descriptor.begin(), descriptor.end());
  put_text(out, copyright);
  return out;
}

void append_character(Bytes& out, const FontPlan& plan, int code,
                      const GlyphImage& glyph) {
  // The advance is one cell in quarter dots, matching the pitch in the header; the same value goes
  // to byte_safe_glyph, so the descriptor that was checked is the one written.
  const int delta_x = 4 * plan.cell.cell_width;
  const CellRoom room{plan.cell.cell_width, plan.cell.cell_height, plan.baseline};
  const GlyphImage safe = byte_safe_glyph(glyph, room, delta_x);
  const Bytes descriptor = encode_char_descriptor(safe, delta_x);
  const Bytes raster = encode_bitmap(safe);
  put_command(out, "*c", code, 'E');
  put_command(out, "(s", static_cast<int>(descriptor.size() + raster.size()), 'W');
  out.insert(out.end(), descriptor.begin(), descriptor.end());
  out.insert(out.end(), raster.begin(), raster.end());
}

}  // namespace

Bytes write_soft_font(const FontPlan& plan, const std::map<int, GlyphImage>& glyphs) {
  if (glyphs.empty()) throw std::runtime_error("a font needs characters");
  // std::map keeps codes sorted, so begin and rbegin give the first and last codes for the header.
  Bytes file = header_command(plan, glyphs.begin()->first, glyphs.rbegin()->first);
  for (const auto& [code, glyph] : glyphs) append_character(file, plan, code, glyph);
  seal(file);
  // Checked after seal, so every byte seal leaves in the file is included.
  if (contains_byte(file, pcl::kForbiddenByte))
    throw std::runtime_error("font would hold the byte 26 (check the header values)");
  return file;
}

}  // namespace tessel::pcl
