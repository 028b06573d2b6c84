#ifndef TESSEL_RENDER_PDF_FONTS_H
#define TESSEL_RENDER_PDF_FONTS_H

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/pdf_document.h"
#include "render/soft_font.h"

namespace tessel::render {

// The downloaded fonts as PDF Type 3 fonts of bitmap glyphs, each glyph
// written once, when a page first uses it, with a ToUnicode map from code
// page 437 so the text can be searched and copied. Glyph space is in dots.
// A soft font becomes one PDF font; only a character downloaded again with
// other bits starts a second one.
class PdfFonts {
 public:
  explicit PdfFonts(PdfDocument& document) : document_(document) {}

  // The PDF font that draws this glyph of this soft font, by index.
  int font_for(const SoftFont& font, const Glyph& glyph);
  int object(int index) const { return fonts_[static_cast<std::size_t>(index)].object; }
  // The font size that makes one unit of glyph space one unit of user space.
  int em(int index) const { return fonts_[static_cast<std::size_t>(index)].em; }
  // Writes the font dictionaries and their ToUnicode maps.
  void finish();

 private:
  struct Entry {
    std::uint64_t glyph_serial = 0;
    int procedure = 0;
    double width = 0;
    int left = 0, bottom = 0, right = 0, top = 0;
  };
  struct Font {
    int object = 0;
    int em = 0;
    std::array<Entry, 256> entries{};
  };

  int new_font(const SoftFont& font);
  void add_glyph(Font& font, const Glyph& glyph);
  void write_font(const Font& font);

  PdfDocument& document_;
  std::vector<Font> fonts_;
  std::unordered_map<std::uint64_t, int> current_;  // soft font serial -> index
  std::uint64_t last_serial_ = 0;  // the soft font asked for last, and its index
  int last_index_ = -1;
};

}  // namespace tessel::render

#endif
