#ifndef TESSEL_RENDER_TEXT_BUILDER_H
#define TESSEL_RENDER_TEXT_BUILDER_H

#include <array>
#include <set>
#include <string>
#include <vector>

#include "render/pdf_fonts.h"

namespace tessel::render {

// Builds the text object of a page: the one place that turns glyphs into
// the bytes of a content stream. User space is in the printer's units
// (1/7200 inch), so every position is a whole number, and every glyph
// stands on a whole dot. A code's width is the glyph's advance in whole
// dots as the printer rounds it, so a run of glyphs on one baseline is one
// string with no positioning numbers; a gap (a character the font lacks)
// starts another run. Blanks are drawn like any character, and text
// extraction finds the spaces where they are. A run straight below the one
// before, at the page's most common line pitch, is shown with ' (next line).
class TextBuilder {
 public:
  // Room for about this many codes, so that adding them seldom moves them.
  void reserve(std::size_t codes) { text_.reserve(codes + codes / 16); }

  // A glyph of a font of this size at (x, y) units, `width` units wide.
  [[gnu::always_inline]] void add(PdfGlyph glyph, int size, int x, int y, int width) {
    if (glyph.font != font_ || y != y_ || x != pen_) start_run(glyph.font, size, x, y);
    put(glyph.code);
    pen_ = x + width;
  }

  // The text object, naming the fonts it uses.
  void write(std::string& out, std::set<int>& fonts_used);

 private:
  struct Run {
    int font = 0;
    int size = 0;
    int x = 0;
    int y = 0;
    std::size_t begin = 0;  // its codes in text_, escaped
    std::size_t end = 0;
  };

  void start_run(int font, int size, int x, int y);

  [[gnu::always_inline]] void put(int code) {
    if (kEscaped[static_cast<std::size_t>(code)]) {
      text_.push_back(u8'\\');
      if (code == '\r') code = 'r';
      if (code == '\n') code = 'n';
    }
    text_.push_back(static_cast<char8_t>(code));
  }

  int most_common_line_pitch() const;

  // Bytes a literal string must escape: its delimiters, the backslash, and
  // the line ends, which a reader would otherwise normalise.
  static constexpr auto kEscaped = [] {
    std::array<bool, 256> escaped{};
    for (char c : {'(', ')', '\\', '\r', '\n'}) escaped[static_cast<unsigned char>(c)] = true;
    return escaped;
  }();

  std::vector<Run> runs_;
  // char8_t rather than char: a store through a char may alias anything,
  // so each code added would make the caller's loop reload all it holds.
  std::vector<char8_t> text_;
  int font_ = -1;  // the run being added to's font and baseline
  int y_ = 0;
  int pen_ = 0;
};

}  // namespace tessel::render

#endif
