#ifndef TESSEL_RENDER_PDF_FONTS_H
#define TESSEL_RENDER_PDF_FONTS_H

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/pdf_document.h"
#include "render/soft_font.h"

namespace tessel::render {

// The downloaded fonts as PDF Type 3 fonts of bitmap glyphs drawn as filled
// rectangles of dots, each glyph written once, when a page first uses it,
// with a ToUnicode map from code page 437 so the text can be searched and
// copied. Glyph space is in the printer's units of 1/7200 inch. Every glyph
// of a PDF font is as wide as the HMI its font was first printed with, in
// whole dots, so for a TESSEL job text
// extraction sees characters side by side as the printer spaced them; text
// printed with another HMI is placed by positioning numbers. A character
// downloaded again with other bits starts another PDF font.
//
// Only a few fonts stay open for new glyphs at a time: the one used least
// recently is written out and forgotten when another is needed, so a stream
// that downloads font after font needs no more memory than one that
// downloads a few.
class PdfFonts {
 public:
  explicit PdfFonts(PdfDocument& document) : document_(document) {}

  // The PDF font that draws this glyph of this soft font, by index; the
  // first advance a font is asked for becomes its glyphs' width. Asked for
  // every character, so the answer for the same font as last time is found
  // first.
  int font_for(const SoftFont& font, const Glyph& glyph, int advance) {
    if (last_index_ >= 0 && font.serial == last_soft_font_ &&
        open_[static_cast<std::size_t>(last_slot_)].glyphs[static_cast<std::size_t>(glyph.code)] ==
            glyph.serial)
      return last_index_;
    return find_font(font, glyph, advance);
  }
  int object(int index) const { return fonts_[static_cast<std::size_t>(index)].object; }
  // The font size that makes one unit of glyph space one unit of user space.
  int size(int index) const { return fonts_[static_cast<std::size_t>(index)].size; }
  // Every glyph's width, in glyph space.
  int advance(int index) const { return fonts_[static_cast<std::size_t>(index)].advance; }
  // Writes the font dictionaries and their ToUnicode maps.
  void finish();

 private:
  struct Font {
    int object = 0;
    int size = 0;
    int advance = 0;
  };
  struct Entry {
    int procedure = 0;
    int left = 0, bottom = 0, right = 0, top = 0;
  };
  // A font still taking glyphs.
  struct OpenFont {
    int index = -1;  // -1: a free slot
    std::uint64_t soft_font = 0;
    std::uint64_t last_used = 0;
    std::array<std::uint64_t, 256> glyphs{};  // the glyph serial behind each code; 0 none
    std::array<Entry, 256> entries{};
  };

  int find_font(const SoftFont& font, const Glyph& glyph, int advance);
  int open_font(const SoftFont& font, int advance);
  void add_glyph(OpenFont& open, const Glyph& glyph);
  void close(OpenFont& open);

  PdfDocument& document_;
  std::vector<Font> fonts_;
  std::vector<OpenFont> open_;
  std::map<std::uint64_t, int> slot_of_;  // soft font serial -> its open font's slot
  std::uint64_t clock_ = 0;
  std::uint64_t last_soft_font_ = 0;  // the one asked for last, its slot and index
  int last_slot_ = -1;
  int last_index_ = -1;
};

}  // namespace tessel::render

#endif
