#include "proof/pictures.h"

#include <cmath>
#include <cstddef>
#include <map>
#include <string>

#include "proof/sample_text.h"

namespace tessel::softfont {
namespace {

constexpr int kPageWidth = 2550;   // 8.5 inch
constexpr int kPageHeight = 3300;  // 11 inch
constexpr int kLogicalLeft = 75;   // the printer's 1/4 inch unprintable edge
constexpr int kTopBlankLines = 4;
constexpr int kLeftMargin = 9;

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
    chart.fill(x, y, x + h.cell_width * scale, y + h.cell_height * scale, 220);
    const auto found = glyphs.find(code);
    if (found != glyphs.end()) chart.draw(*found->second, x, y + h.baseline * scale, scale);
  }
  return chart;
}

Canvas sample_page(const SoftFont& font, const CellLimits& limits) {
  const int lines = limits.lines_max;
  const int width = (limits.column_total - 1 - kLeftMargin) / 2;
  const double vmi = limits.line_pitch_dots;
  const double hmi = limits.char_pitch_dots;
  const auto glyphs = by_code(font);
  const std::vector<std::string> rows = sample_rows(2 * lines, width);
  Canvas page(kPageWidth, kPageHeight);
  for (int r = 0; r < lines; ++r) {
    std::string line = rows[static_cast<std::size_t>(r)];
    line.resize(static_cast<std::size_t>(width + 1), ' ');
    line += rows[static_cast<std::size_t>(r + lines)];
    // PCL puts the first baseline three quarters of a line below the top.
    const int baseline = static_cast<int>(std::lround((kTopBlankLines + r + 0.75) * vmi));
    for (std::size_t c = 0; c < line.size(); ++c) {
      const auto found = glyphs.find(static_cast<unsigned char>(line[c]));
      if (found == glyphs.end()) continue;
      const double column = kLeftMargin + static_cast<double>(c);
      page.draw(*found->second, kLogicalLeft + static_cast<int>(std::lround(column * hmi)),
                baseline);
    }
  }
  return page;
}

Canvas enlarge_corner(const Canvas& picture, int width, int height, int scale) {
  Canvas corner(width * scale, height * scale);
  for (int y = 0; y < height && y < picture.height; ++y)
    for (int x = 0; x < width && x < picture.width; ++x) {
      const auto value = picture.grey[static_cast<std::size_t>(y) *
                                          static_cast<std::size_t>(picture.width) +
                                      static_cast<std::size_t>(x)];
      corner.fill(x * scale, y * scale, (x + 1) * scale, (y + 1) * scale, value);
    }
  return corner;
}

}  // namespace tessel::softfont
