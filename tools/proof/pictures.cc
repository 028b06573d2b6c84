/*
 * Lays out a 16 by 16 chart of codes 0 to 255, drawing each glyph enlarged on a grey box of the
 * declared cell size. by_code indexes the glyphs by code, and a repeated code keeps the later
 * record.
 */
#include "proof/pictures.h"

#include <map>

namespace tessel::pcl {
namespace {

std::map<int, const GlyphImage*> by_code(const SoftFont& font) {
  std::map<int, const GlyphImage*> glyphs;
  for (const CharRecord& c : font.chars) glyphs[c.code] = &c.image;
  return glyphs;
}

}  // namespace

Canvas glyph_chart(const SoftFont& font, int scale) {
  const FontHeader& h = font.header;
  const int gap = 2 * scale;
  const int slot_w = h.cell_width * scale + gap;
  const int slot_h = h.cell_height * scale + gap;
  Canvas chart(16 * slot_w + gap, 16 * slot_h + gap);
  const auto glyphs = by_code(font);
  for (int code = 0; code < 256; ++code) {
    const int x = gap + code % 16 * slot_w;
    const int y = gap + code / 16 * slot_h;
    // Grey 220 marks the cell even where the font has no glyph for the code.
    chart.fill(x, y, x + h.cell_width * scale, y + h.cell_height * scale, 220);
    const auto found = glyphs.find(code);
    // The baseline is measured down from the top of the cell.
    if (found != glyphs.end()) chart.draw(*found->second, x, y + h.baseline * scale, scale);
  }
  return chart;
}

}  // namespace tessel::pcl
