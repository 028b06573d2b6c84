#ifndef TESSEL_RENDER_PDF_FONTS_H
#define TESSEL_RENDER_PDF_FONTS_H

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "render/pdf_document.h"
#include "render/soft_font.h"

namespace tessel::render {

// Viewers draw a glyph once into a cache and stamp it where the text puts
// its origin, snapping the origin to their grid first: poppler floors it,
// MuPDF rounds it to a whole, half or quarter pixel by the type's size,
// Ghostscript to its own grid. An origin on a dot's corner falls either way
// on a rounding error, so the page moves every origin this far (in units,
// a sixteenth of a dot) right of and below its dot's corner, clear of every
// viewer's rounding edge, and the glyph procedures draw their ink as far
// back.
constexpr double kOriginShift = 1.5;

// What draws one glyph: a PDF font, by index, and a code in it.
struct PdfGlyph {
  int font = -1;
  int code = 0;
};

// The downloaded fonts as PDF Type 3 fonts of bitmap glyphs drawn as filled
// rectangles of dots, with a ToUnicode map from code page 437 so the text
// can be searched and copied. Glyph space is in the printer's units of
// 1/7200 inch.
//
// The printer rounds every glyph to a whole dot, so at a pitch of 14.125
// dots most glyphs advance 14 dots and every eighth 15. A PDF code here
// stands for a glyph and an advance: the same glyph procedure serves a code
// for each advance the text gives it, and a string of codes puts every
// glyph on its dot with no positioning numbers. A character keeps its own
// code for the advance nearest the pitch the font was first printed with;
// its other advances take codes the text uses least (those with no
// character in the soft font first, then those outside printable ASCII).
// When 256 codes are not enough, another PDF font carries on with the same
// glyph procedures. Only glyphs the text uses are written, each once.
//
// Only a few soft fonts stay open for new glyphs at a time: the one used
// least recently is written out and forgotten when another is needed, so a
// stream that downloads font after font needs no more memory than one that
// downloads a few.
class PdfFonts {
 public:
  explicit PdfFonts(PdfDocument& document) : document_(document) {}

  // The font and code that draw this glyph of this soft font with an
  // advance of `width` units (whole dots), in a text whose pitch is `pitch`
  // units. Asked for every character, so the answer for the soft font asked
  // for last is found first.
  PdfGlyph glyph(const SoftFont& font, const Glyph& glyph, int width, int pitch) {
    if (const Recents found = recents(font); found)
      if (const int code = found.code(glyph, width); code >= 0) return {found.font, code};
    return find_glyph(font, glyph, width, pitch, Reads{});
  }
  // The first two advances found for a character's glyph, and their codes,
  // to be found again without a search: most text gives a glyph no more.
  struct Recent {
    std::uint64_t serial = 0;
    std::array<int, 2> width{-1, -1};
    std::array<int, 2> code{-1, -1};
  };
  // Those of the PDF font open now for the soft font asked for last: what
  // glyph() looks up before it searches. A loop may keep them and look
  // glyphs up itself, until it next asks PdfFonts for a code; the answer
  // may then come from a search, which can change them.
  struct Recents {
    const std::array<Recent, 256>* by_character = nullptr;  // none: another soft font
    int font = -1;
    explicit operator bool() const { return by_character != nullptr; }
    // The glyph's code at an advance of `width` units; -1 when not here.
    int code(const Glyph& glyph, int width) const {
      const Recent& recent = (*by_character)[static_cast<std::size_t>(glyph.code)];
      if (recent.serial != glyph.serial) return -1;
      return width == recent.width[0] ? recent.code[0]
             : width == recent.width[1] ? recent.code[1]
                                        : -1;
    }
  };
  Recents recents(const SoftFont& font) const {
    if (last_slot_ < 0 || font.serial != last_soft_font_) return {};
    const OpenFont& open = open_[static_cast<std::size_t>(last_slot_)];
    return {&open.recent, open.index};
  }
  // The font and code that stand for `count` blanks (two or more) in a
  // row, `width` units in all: one code that draws nothing and reads as
  // that many spaces. Text extraction takes a single blank for the end of
  // a word and a wider gap for the edge of a column, so a tab's gap running
  // down a column of code or a table would part it in two and read the
  // halves one after the other; spaces a code reads as are characters of
  // the words around them, and keep the row one piece.
  PdfGlyph blanks(const SoftFont& font, const Glyph& blank, int count, int width, int pitch) {
    return find_glyph(font, blank, width, pitch, Reads{count, false});
  }
  // The font and code for a hyphen that ends a row: it reads as the hyphen
  // and a space. poppler's own layout takes a line that ends in a hyphen
  // for a word broken in two, drops the hyphen and runs the next line on,
  // which a plain text file never means: "----" rules and "a-b" split at
  // the column's edge would lose a character and their line end.
  PdfGlyph row_end_hyphen(const SoftFont& font, const Glyph& hyphen, int width, int pitch) {
    return find_glyph(font, hyphen, width, pitch, Reads{1, true});
  }
  // Each PDF font has three faces, font dictionaries that draw the same:
  // one for the left column, one for the right and one for the footer.
  // Text extraction (poppler's) guesses a Type 3 font's size from its
  // first code's width, joins words into one block across a gap narrower
  // than some fraction of that size, and lines below one another within
  // one and a half sizes, but only lines of sizes within 5%. Each face
  // begins with a code that draws nothing and whose width sets its size,
  // and says in its descriptor how far the glyphs reach above and below
  // the baseline at that size, so that the columns and the footer are read
  // apart and in turn. See write_pdf_font.
  enum class Face { left, right, footer };
  // Whether a font's faces can be far enough apart in size that no gap
  // between the columns joins them, for glyphs a cell of `cell` units
  // apart on rows `least_pitch` units apart; if not, the gap must (see
  // PdfWriter::content).
  static bool faces_far_apart(double cell, int least_pitch);
  // Whether text extraction joins the left column's lines, rows `least` to
  // `greatest` units apart, into blocks, rather than taking each for a
  // block of its own.
  static bool left_lines_join(double cell, int least_pitch, int greatest_pitch);
  int face(int index, Face face) {
    Font& font = fonts_[static_cast<std::size_t>(index)];
    const auto k = static_cast<std::size_t>(face);
    if (font.objects[k] == 0) font.objects[k] = document_.reserve();
    return 3 * index + static_cast<int>(k);
  }
  int object(int face) const {
    return fonts_[static_cast<std::size_t>(face / 3)].objects[static_cast<std::size_t>(face % 3)];
  }
  // Notes that a page whose rows are these distances apart uses the font.
  void used_at_pitch(int index, int least, int greatest) {
    if (least <= 0) return;
    Font& font = fonts_[static_cast<std::size_t>(index)];
    if (font.least_pitch == 0 || least < font.least_pitch) font.least_pitch = least;
    if (greatest > font.greatest_pitch) font.greatest_pitch = greatest;
  }
  // The font size that makes one unit of glyph space one unit of user space.
  int size(int index) const { return fonts_[static_cast<std::size_t>(index)].size; }
  // Writes the font dictionaries and their ToUnicode maps.
  void finish();

  // What a code reads as: its character `count` times, then a space if
  // `space_after`.
  struct Reads {
    int count = 1;
    bool space_after = false;
    bool operator==(const Reads&) const = default;
  };

 private:
  struct Font {
    std::array<int, 3> objects{};  // by Face; 0 until a face is used
    int size = 0;
    int least_pitch = 0;  // of the rows it was used on; 0: none known
    int greatest_pitch = 0;
  };
  // A glyph procedure written to the file.
  struct Procedure {
    std::uint64_t serial = 0;
    int object = 0;
    int left = 0, bottom = 0, right = 0, top = 0;
    std::string name;
    int next = -1;  // the next procedure for the same character code
  };
  // A glyph at one advance, and its code in the PDF font open now.
  struct Variant {
    std::uint64_t serial = 0;
    int width = 0;
    Reads reads;
    int code = 0;
    int next = -1;  // the next variant of the same character code
  };
  // What a code of the PDF font open now draws.
  struct Code {
    int procedure = -1;  // -1: unused
    int width = 0;
    int character = 0;
    Reads reads;
  };
  // A soft font still taking glyphs, and its PDF font taking codes.
  struct OpenFont {
    int index = -1;  // the PDF font; -1: a free slot
    std::uint64_t soft_font = 0;
    std::uint64_t last_used = 0;
    int size = 0;
    int nominal = 0;  // the advance that keeps a character's own code
    std::array<int, 256> first_procedure{};
    std::vector<Procedure> procedures;
    std::array<int, 256> first_variant{};
    std::vector<Variant> variants;
    std::array<Code, 256> codes{};
    std::array<Recent, 256> recent{};
    int codes_used = 0;
  };

  PdfGlyph find_glyph(const SoftFont& font, const Glyph& glyph, int width, int pitch, Reads reads);
  int add_variant(OpenFont& open, const SoftFont& font, const Glyph& glyph, int width, Reads reads);
  int open_font(const SoftFont& font, int pitch);
  void start_pdf_font(OpenFont& open);
  int procedure_for(OpenFont& open, const Glyph& glyph);
  int free_code(const OpenFont& open, const SoftFont& font, const Glyph& glyph, int width,
                Reads reads) const;
  void write_pdf_font(const OpenFont& open);
  void close(OpenFont& open);

  PdfDocument& document_;
  std::vector<Font> fonts_;
  std::vector<OpenFont> open_;
  std::map<std::uint64_t, int> slot_of_;  // soft font serial -> its slot
  std::uint64_t clock_ = 0;
  std::uint64_t last_soft_font_ = 0;  // the one asked for last, and its slot
  int last_slot_ = -1;
};

}  // namespace tessel::render

#endif
