#ifndef TESSEL_RENDER_PDF_FONTS_H
#define TESSEL_RENDER_PDF_FONTS_H

#include <array>
#include <cstdint>
#include <string>
#include <map>
#include <utility>
#include <vector>

#include "render/pdf_document.h"
#include "render/soft_font.h"

namespace tessel::render {

// The downloaded fonts as PDF Type 3 fonts of bitmap glyphs, each glyph
// written once, when a page first uses it, with a ToUnicode map from code
// page 437 so the text can be searched and copied. Glyph space is in the
// printer's units of 1/7200 inch. Every glyph's width is the HMI it is
// printed with, so text extraction sees characters side by side as the
// printer spaced them: a soft font becomes one PDF font for each HMI it is
// printed with (one for a TESSEL job without automatic margins), and a
// character downloaded again with other bits starts another.
class PdfFonts {
 public:
  explicit PdfFonts(PdfDocument& document) : document_(document) {}

  // The PDF font that draws this glyph of this soft font at this advance,
  // by index. Asked for every character, so the answer for the same font
  // as last time is found first.
  int font_for(const SoftFont& font, const Glyph& glyph, int advance) {
    if (font.serial == last_key_.first && advance == last_key_.second &&
        fonts_[static_cast<std::size_t>(last_index_)]
                .entries[static_cast<std::size_t>(glyph.code)]
                .glyph_serial == glyph.serial)
      return last_index_;
    return find_font(font, glyph, advance);
  }
  int object(int index) const { return fonts_[static_cast<std::size_t>(index)].object; }
  // The font size that makes one unit of glyph space one unit of user space.
  int size(int index) const { return fonts_[static_cast<std::size_t>(index)].size; }
  // Writes the font dictionaries and their ToUnicode maps.
  void finish();

 private:
  struct Entry {
    std::uint64_t glyph_serial = 0;
    int procedure = 0;
    int left = 0, bottom = 0, right = 0, top = 0;
  };
  struct Font {
    int object = 0;
    int size = 0;
    int advance = 0;
    std::array<Entry, 256> entries{};
  };
  using Key = std::pair<std::uint64_t, int>;  // soft font serial, advance

  int find_font(const SoftFont& font, const Glyph& glyph, int advance);
  int new_font(const SoftFont& font, int advance);
  void add_glyph(Font& font, const Glyph& glyph);
  void write_font(const Font& font);

  PdfDocument& document_;
  std::vector<Font> fonts_;
  std::map<Key, int> current_;  // the font now drawing a soft font at an advance
  Key last_key_{0, 0};          // the one asked for last, and its index
  int last_index_ = -1;
};

}  // namespace tessel::render

#endif
