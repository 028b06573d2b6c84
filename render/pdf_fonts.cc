#include "render/pdf_fonts.h"

#include "render/dot_rectangles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "pcl/cp437.h"

namespace tessel::render {
namespace {

constexpr int kUnitsPerDot = 24;
// A rectangle stands 4.5 units (3/16 dot) inside its dots on the page;
// drawn back by the origin's shift, that is 3 units inside the left and
// top edges of its dots and 6 inside the right and bottom ones.
constexpr int kNearInset = 3;
constexpr int kFarInset = 6;
static_assert(kNearInset + kOriginShift == kFarInset - kOriginShift);
// Fonts open for new glyphs at a time; a stream that switches among more
// fonts than this only repeats some glyphs in the file.
constexpr std::size_t kOpenFonts = 32;

// The font size, in units, whose inverse (the font matrix) is a short
// decimal, and which makes any width of whole dots a whole number of
// thousandths of text space, the unit MuPDF keeps widths in (cutting off
// the rest); the one nearest the cell height keeps the size that text
// extraction sees close to the type's.
int size_for(const SoftFont& font) {
  static constexpr int kSizes[] = {100, 125, 160, 200, 250, 320, 400, 500, 800, 1000, 1600, 2000};
  static_assert(std::all_of(std::begin(kSizes), std::end(kSizes),
                            [](int size) { return 1000 * kUnitsPerDot % size == 0; }));
  int height = (font.cell_height > 0 ? font.cell_height : 20) * kUnitsPerDot;
  return *std::min_element(std::begin(kSizes), std::end(kSizes), [height](int a, int b) {
    return std::abs(a - height) < std::abs(b - height);
  });
}

// A code's Unicode: its code page 437 character as the code reads.
struct Reading {
  int character = -1;  // -1: a code not used
  PdfFonts::Reads reads;
};

// The ToUnicode map of a font whose codes read as these.
std::string to_unicode_map(const std::array<Reading, 256>& readings) {
  std::string map =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /TESSEL-CP437-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
  std::vector<int> codes;
  for (int code = 0; code < 256; ++code)
    if (readings[static_cast<std::size_t>(code)].character >= 0) codes.push_back(code);
  char hex[8];
  // At most 100 entries to a block.
  for (std::size_t start = 0; start < codes.size(); start += 100) {
    std::size_t count = std::min<std::size_t>(100, codes.size() - start);
    map += std::to_string(count) + " beginbfchar\n";
    for (std::size_t i = start; i < start + count; ++i) {
      const Reading& reading = readings[static_cast<std::size_t>(codes[i])];
      std::snprintf(hex, sizeof hex, "<%02X> <", codes[i]);
      map += hex;
      std::snprintf(hex, sizeof hex, "%04X",
                    static_cast<unsigned>(pcl::cp437_to_unicode(reading.character)));
      for (int n = 0; n < reading.reads.count; ++n) map += hex;
      if (reading.reads.space_after) map += "0020";
      map += ">\n";
    }
    map += "endbfchar\n";
  }
  map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return map;
}

// A glyph procedure: its advance and box, then its ink as filled
// rectangles on the dot grid (a dot being 24 units): each row's runs of
// dots, a run merged with the same run on the rows below it. Rasterisers
// fill such edges alike, where they would each smooth or snap an image mask
// their own way. Each rectangle is drawn 3/16 dot inside its dots,
// so that when a viewer snaps the glyph's origin back onto the dot's corner
// it still covers every pixel centre of its dots and touches no pixel
// beyond them: a rasteriser that fills every pixel an edge touches (poppler
// without anti-aliasing) then fills the same pixels as those that test
// pixel centres (MuPDF, Ghostscript).
std::string glyph_procedure(const Glyph& glyph, int advance) {
  std::string text;
  append_integer(text, advance);
  if (!glyph.has_ink) {
    text += " 0 0 0 0 0 d1\n";
    return text;
  }
  const int u = kUnitsPerDot;
  const int bottom = glyph.top - glyph.height;
  for (int value : {0, glyph.left * u, bottom * u, (glyph.left + glyph.width) * u, glyph.top * u}) {
    text += ' ';
    append_integer(text, value);
  }
  text += " d1\n";
  for (const DotRectangle& r : dot_rectangles(glyph)) {
    for (int value : {(glyph.left + r.x) * u + kNearInset,
                      (glyph.top - r.y - r.height) * u + kFarInset,
                      r.width * u - kNearInset - kFarInset, r.height * u - kNearInset - kFarInset}) {
      append_integer(text, value);
      text += ' ';
    }
    text += "re\n";
  }
  text += "f\n";
  return text;
}


// Code 0 is never drawn. poppler's text extraction sizes a Type 3 font by
// the width of its first code that has one, so code 0's width sets that
// size (see PdfFonts::face), whatever the text uses.
constexpr int kSizingCode = 0;

// The sizes text extraction is to see for a font's faces (see
// PdfFonts::face), in units, for glyphs a cell of `cell` units apart.
// poppler (22.12) pulls a word into a block within 0.7 sizes of the
// block's edge, so a blank must be under that; it writes a space between
// two words only across more than 0.15 sizes, and takes rows closer than
// half a size for one, so no face may be larger than either allows. It
// joins lines below one another within 1.5 sizes, and never words whose
// sizes differ by more than 60%: the right face is 2.55 times the left,
// and the columns stay apart however close they come. Where the rows are
// too far apart for the left face to join them, each of its lines stands
// alone, which still reads in order. Where they are too close for a blank
// to part words in faces so far apart, the faces are 30% apart, more than
// the fifth of a size within which poppler pulls lone words across a wider
// gap, and the gap alone parts the columns: a full left row's last glyph
// is a dot wide (see PdfWriter::content), which leaves two cells less a
// dot there. The footer, on a line of its own, takes the largest size
// that still parts its words, so that it holds together across the blanks
// between its parts, and joins no column: 2.55 times the right face, or
// else one whose half does not reach the row above it, 5% or more from
// the others.
struct SizeBounds {
  double parts_words;  // the largest size across which a blank still parts two words
  double largest;      // ... that also keeps the rows apart
  double joined;       // the least size that pulls a word across a blank
  double parts_gap;    // the largest that does not pull across two blanks less a dot
};

constexpr double kFarApart = 2.55, kNearApart = 1.3;

SizeBounds size_bounds(double cell, int least_pitch) {
  // A blank is a cell give or take the dot a word's last letter may round.
  const double least_blank = cell - kUnitsPerDot, most_blank = cell + kUnitsPerDot;
  const double parts_words = least_blank / 0.15 / 1.05;
  return {parts_words, std::min(parts_words, 2.0 * least_pitch * 0.97),
          most_blank / 0.7 * 1.05, 2 * least_blank / 0.7 / 1.05};
}

bool far_apart(const SizeBounds& bounds) { return bounds.largest / kFarApart >= bounds.joined; }

template <typename Font>
std::array<double, 3> face_sizes(double cell, const Font& font) {
  const SizeBounds bounds = size_bounds(cell, font.least_pitch);
  double left = 0, right = 0;
  if (far_apart(bounds)) {
    left = std::min(std::max(bounds.joined, font.greatest_pitch / 1.5 * 1.03),
                    bounds.largest / kFarApart);
    right = left * kFarApart;
  } else {
    right = std::min(bounds.largest, bounds.parts_gap);
    left = right / kNearApart;
  }
  if (bounds.parts_words >= right * kFarApart) return {left, right, bounds.parts_words};
  const double footer = std::min(bounds.parts_words, 4.0 * font.least_pitch * 0.97);
  return {left, right, footer > right * 1.06 ? footer : right / 1.06};
}

// How far above and below the baseline text extraction is to take each
// face's glyphs to reach, in sizes, for glyphs that reach from `bottom` to
// `top` units about it on rows `least_pitch` units apart. poppler (22.12)
// reads blocks in an order of its own, and two rules of it would read a
// page's columns interleaved:
// - It widens a block that has nothing beside it to the width of any block
//   below it, and then reads it after the other column's blocks above it:
//   a left column's line with the right column's line beside it left
//   empty (or the other way round) would come out among the other
//   column's lines. So the columns' faces reach two rows down or more, and
//   a block has the other column's beside it across an empty row or two
//   (more still part them).
// - It takes two blocks side by side above two more side by side for a
//   table where their tops, bottoms or middles line up (within half the
//   least size), and reads a table row by row: paragraphs that end on the
//   same rows in both columns twice running, or the source pages of -X,
//   which begin on the same rows. So the left face reaches higher than the
//   right, and a row lower (or, where it may not reach that low, the right
//   reaches lower): blocks on the same rows line up less often, and more
//   often the block beside one reaches into the block below it, which
//   poppler does not take for a table. Where a row is taller than the
//   left face's size, half a row higher puts the two columns' tops half a
//   row apart, or a row and a half, and so on, never within half a size.
//   Otherwise no reach within poppler's bounds keeps all tops apart, and
//   four fifths of a row does best: blocks that begin a row apart line up
//   instead, which is rarer (docs/HACKING.md has the figures).
// -layout sorts lines by their tops: each row's left part stays first,
// and no row's comes before the row above, as the left face stands less
// than a row higher. poppler takes a reach of three sizes or more for a
// broken one.
struct Reach {
  double ascent, descent;
};

std::array<Reach, 3> reaches(int top, int bottom, int least_pitch, const std::array<double, 3>& sizes) {
  constexpr double kMost = 2.99;
  const double row = least_pitch, lowest = -bottom;
  const double left = sizes[0], right = sizes[1], footer = sizes[2];
  const double left_down = std::min(std::max(lowest, 3 * row), kMost * left);
  double right_down = std::min(std::max(lowest, 2 * row), kMost * right);
  if (left_down - right_down < 0.75 * row) right_down = std::min(left_down + 0.75 * row, kMost * right);
  const double rise = row > left ? 0.5 * row : 0.8 * row;
  return {Reach{std::min(top + rise, kMost * left) / left, -left_down / left},
          Reach{top / right, -right_down / right}, Reach{top / footer, bottom / footer}};
}

// Codes for a character's other advances, best first: those least likely
// to be wanted for a character of their own, then the line ends, which a
// string must escape, and printable ASCII last, so that the content keeps
// reading as text.
constexpr auto kSpareCodes = [] {
  std::array<std::uint8_t, 255> order{};
  std::size_t n = 0;
  for (int code = 255; code > kSizingCode; --code)
    if ((code < 0x20 || code > 0x7E) && code != '\n' && code != '\r')
      order[n++] = static_cast<std::uint8_t>(code);
  order[n++] = '\n';
  order[n++] = '\r';
  for (int code = 0x7E; code >= 0x20; --code) order[n++] = static_cast<std::uint8_t>(code);
  return order;
}();

}  // namespace

bool PdfFonts::faces_far_apart(double cell, int least_pitch) {
  return far_apart(size_bounds(cell, least_pitch));
}

bool PdfFonts::left_lines_join(double cell, int least_pitch, int greatest_pitch) {
  const Font pitches{{}, 0, least_pitch, greatest_pitch};
  return face_sizes(cell, pitches)[0] * 1.5 >= greatest_pitch;
}

int PdfFonts::open_font(const SoftFont& font, int pitch) {
  int slot = -1;
  for (std::size_t i = 0; i < open_.size() && slot < 0; ++i)
    if (open_[i].index < 0) slot = static_cast<int>(i);
  if (slot < 0 && open_.size() < kOpenFonts) {
    open_.emplace_back();
    slot = static_cast<int>(open_.size() - 1);
  }
  if (slot < 0) {
    auto oldest = std::min_element(open_.begin(), open_.end(), [](const OpenFont& a, const OpenFont& b) {
      return a.last_used < b.last_used;
    });
    close(*oldest);
    slot = static_cast<int>(oldest - open_.begin());
  }
  OpenFont& open = open_[static_cast<std::size_t>(slot)];
  open.soft_font = font.serial;
  open.size = size_for(font);
  // Whole dots, the nearest, as the glyphs stand on whole dots.
  open.nominal = (pitch + kUnitsPerDot / 2) / kUnitsPerDot * kUnitsPerDot;
  open.first_procedure.fill(-1);
  open.procedures.clear();
  start_pdf_font(open);
  slot_of_[font.serial] = slot;
  return slot;
}

// A new PDF font for the slot's soft font, with no codes yet.
void PdfFonts::start_pdf_font(OpenFont& open) {
  open.index = static_cast<int>(fonts_.size());
  fonts_.push_back(Font{{}, open.size});
  open.first_variant.fill(-1);
  open.variants.clear();
  open.codes.fill(Code{});
  open.recent.fill(Recent{});
  open.codes_used = 0;
}

PdfGlyph PdfFonts::find_glyph(const SoftFont& font, const Glyph& glyph, int width, int pitch,
                              Reads reads) {
  auto found = slot_of_.find(font.serial);
  const int slot = found == slot_of_.end() ? open_font(font, pitch) : found->second;
  OpenFont& open = open_[static_cast<std::size_t>(slot)];
  open.last_used = ++clock_;
  last_soft_font_ = font.serial;
  last_slot_ = slot;
  const auto character = static_cast<std::size_t>(glyph.code);
  int code = -1;
  for (int v = open.first_variant[character]; v >= 0 && code < 0;) {
    const Variant& variant = open.variants[static_cast<std::size_t>(v)];
    if (variant.serial == glyph.serial && variant.width == width && variant.reads == reads)
      code = variant.code;
    v = variant.next;
  }
  if (code < 0) code = add_variant(open, font, glyph, width, reads);
  if (reads != Reads{}) return {open.index, code};
  Recent& recent = open.recent[character];
  if (recent.serial != glyph.serial) {
    recent = Recent{glyph.serial, {width, -1}, {code, -1}};
  } else if (recent.code[1] < 0) {
    recent.width[1] = width;
    recent.code[1] = code;
  }
  return {open.index, code};
}

// A code for the glyph at this advance, in another PDF font when this one
// is full.
int PdfFonts::add_variant(OpenFont& open, const SoftFont& font, const Glyph& glyph, int width,
                          Reads reads) {
  int code = free_code(open, font, glyph, width, reads);
  if (code < 0) {
    write_pdf_font(open);
    start_pdf_font(open);
    code = free_code(open, font, glyph, width, reads);
  }
  const auto character = static_cast<std::size_t>(glyph.code);
  open.codes[static_cast<std::size_t>(code)] =
      Code{procedure_for(open, glyph), width, glyph.code, reads};
  ++open.codes_used;
  open.variants.push_back(
      Variant{glyph.serial, width, reads, code, open.first_variant[character]});
  open.first_variant[character] = static_cast<int>(open.variants.size() - 1);
  return code;
}

// The code for a new variant of the glyph; -1 when the PDF font is full.
int PdfFonts::free_code(const OpenFont& open, const SoftFont& font, const Glyph& glyph, int width,
                        Reads reads) const {
  auto unused = [&open](int code) { return open.codes[static_cast<std::size_t>(code)].procedure < 0; };
  if (open.codes_used == 255) return -1;
  if (width == open.nominal && reads == Reads{} && glyph.code != kSizingCode && unused(glyph.code))
    return glyph.code;
  for (int code : kSpareCodes)
    if (unused(code) && !font.glyphs[static_cast<std::size_t>(code)] && code != '\n' &&
        code != '\r')
      return code;
  for (int code : kSpareCodes)
    if (unused(code)) return code;
  return -1;
}

// The glyph's procedure, written when first asked for.
int PdfFonts::procedure_for(OpenFont& open, const Glyph& glyph) {
  const auto character = static_cast<std::size_t>(glyph.code);
  int count = 0;
  for (int p = open.first_procedure[character]; p >= 0; ++count) {
    const Procedure& procedure = open.procedures[static_cast<std::size_t>(p)];
    if (procedure.serial == glyph.serial) return p;
    p = procedure.next;
  }
  Procedure procedure;
  procedure.serial = glyph.serial;
  if (glyph.has_ink) {
    procedure.left = glyph.left * kUnitsPerDot;
    procedure.right = (glyph.left + glyph.width) * kUnitsPerDot;
    procedure.top = glyph.top * kUnitsPerDot;
    procedure.bottom = (glyph.top - glyph.height) * kUnitsPerDot;
  }
  // A character downloaded again with other bits is another glyph.
  char name[16];
  if (count == 0)
    std::snprintf(name, sizeof name, "/g%02X", glyph.code);
  else
    std::snprintf(name, sizeof name, "/g%02X.%d", glyph.code, count);
  procedure.name = name;
  procedure.object = document_.reserve();
  procedure.next = open.first_procedure[character];
  document_.stream(procedure.object, "", glyph_procedure(glyph, open.nominal), true);
  open.procedures.push_back(std::move(procedure));
  open.first_procedure[character] = static_cast<int>(open.procedures.size() - 1);
  return open.first_procedure[character];
}

void PdfFonts::finish() {
  std::vector<OpenFont*> still_open;
  for (OpenFont& open : open_)
    if (open.index >= 0) still_open.push_back(&open);
  std::sort(still_open.begin(), still_open.end(),
            [](const OpenFont* a, const OpenFont* b) { return a->index < b->index; });
  for (OpenFont* open : still_open) close(*open);
}

// Writes the slot's PDF font and frees the slot.
void PdfFonts::close(OpenFont& open) {
  write_pdf_font(open);
  slot_of_.erase(open.soft_font);
  if (last_soft_font_ == open.soft_font) last_slot_ = -1;
  open.index = -1;
}

// Writes the dictionary of the slot's PDF font and its ToUnicode map.
void PdfFonts::write_pdf_font(const OpenFont& open) {
  const Font& font = fonts_[static_cast<std::size_t>(open.index)];
  std::array<Reading, 256> readings{};
  std::vector<bool> named(open.procedures.size());
  int last = 0;
  int left = 0, bottom = 0, right = 0, top = 0;
  std::string procedures, differences, widths;
  int next_code = -1;  // a code that follows the last in the differences
  for (int code = 0; code < 256; ++code) {
    const Code& entry = open.codes[static_cast<std::size_t>(code)];
    if (entry.procedure < 0) continue;
    const auto p = static_cast<std::size_t>(entry.procedure);
    const Procedure& procedure = open.procedures[p];
    readings[static_cast<std::size_t>(code)] = Reading{entry.character, entry.reads};
    if (differences.empty()) {
      differences = std::to_string(kSizingCode) + ' ' + procedure.name + ' ';
      next_code = kSizingCode + 1;
    }
    last = code;
    if (!named[p]) {
      named[p] = true;
      left = std::min(left, procedure.left);
      bottom = std::min(bottom, procedure.bottom);
      right = std::max(right, procedure.right);
      top = std::max(top, procedure.top);
      procedures += procedure.name + ' ' + std::to_string(procedure.object) + " 0 R ";
    }
    if (code != next_code) differences += std::to_string(code) + ' ';
    differences += procedure.name + ' ';
    next_code = code + 1;
  }
  for (int code = kSizingCode + 1; code <= last; ++code) {
    append_integer(widths, open.codes[static_cast<std::size_t>(code)].width);
    widths += ' ';
  }
  int to_unicode = document_.reserve();
  document_.stream(to_unicode, "", to_unicode_map(readings), true);

  std::string head = "<< /Type /Font /Subtype /Type3 /FontBBox [";
  for (int value : {left, bottom, right, top}) head += std::to_string(value) + ' ';
  char matrix[64];
  // A millionth over the size's inverse: MuPDF, which works in single
  // precision, then finds each width at or a hair over its whole number
  // of thousandths, never a hair under, which it would cut a whole
  // thousandth short and draw every glyph after it that much off.
  const double scale = 1.000001 / font.size;
  std::snprintf(matrix, sizeof matrix, "] /FontMatrix [%.9g 0 0 %.9g 0 0]", scale, scale);
  head += matrix;
  head += "\n/CharProcs << " + procedures + ">>\n/Encoding << /Type /Encoding /Differences [" +
          differences + "] >>\n/FirstChar " + std::to_string(kSizingCode) + " /LastChar " +
          std::to_string(last) + " /Widths [";
  const std::string tail = widths + "]\n/Resources << >> /ToUnicode " + std::to_string(to_unicode) +
                           " 0 R";

  const std::array<double, 3> sizes = face_sizes(open.nominal, font);
  const bool sized = font.least_pitch > 0 && top > 0;
  for (std::size_t face = 0; face < font.objects.size(); ++face) {
    if (font.objects[face] == 0) continue;
    std::string body = head;
    if (!sized) {
      append_integer(body, open.nominal);
      body += ' ' + tail + " >>";
    } else {
      // Text extraction takes code 0's width as half the size, and the
      // descriptor's ascent and descent as shares of it.
      append_integer(body, static_cast<std::int64_t>(sizes[face] / 2));
      const Reach box = reaches(top, bottom, font.least_pitch, sizes)[face];
      char reach[64];
      std::snprintf(reach, sizeof reach, "/Ascent %.0f /Descent %.0f", 1000.0 * box.ascent, 1000.0 * box.descent);
      body += ' ' + tail + "\n/FontDescriptor << /Type /FontDescriptor /FontName /TESSEL /Flags 4 " +
              "/FontBBox [" + std::to_string(left) + ' ' + std::to_string(bottom) + ' ' +
              std::to_string(right) + ' ' + std::to_string(top) + "] /ItalicAngle 0 " + reach +
              " /CapHeight 0 /StemV 0 >> >>";
    }
    document_.object(font.objects[face], body);
  }
}

}  // namespace tessel::render
