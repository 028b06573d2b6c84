#include "render/pdf_fonts.h"

#include "render/dot_rectangles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "pcl/cp437.h"

namespace tessel::render {
namespace {

constexpr int kUnitsPerDot = 24;
constexpr int kInset = 1;
// Fonts open for new glyphs at a time; a stream that switches among more
// fonts than this only repeats some glyphs in the file.
constexpr std::size_t kOpenFonts = 32;

// The font size, in units, whose inverse (the font matrix) is a short
// decimal; the one nearest the cell height keeps the size that text
// extraction sees close to the type's.
int size_for(const SoftFont& font) {
  static constexpr int kSizes[] = {100, 125, 200, 250, 400, 500, 625, 800, 1000, 1250, 2000};
  int height = (font.cell_height > 0 ? font.cell_height : 20) * kUnitsPerDot;
  return *std::min_element(std::begin(kSizes), std::end(kSizes), [height](int a, int b) {
    return std::abs(a - height) < std::abs(b - height);
  });
}

std::string glyph_name(int code) {
  char name[8];
  std::snprintf(name, sizeof name, "/g%02X", code);
  return name;
}

std::string to_unicode_map(const std::array<bool, 256>& used) {
  std::string map =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /TESSEL-CP437-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
  std::vector<int> codes;
  for (int code = 0; code < 256; ++code)
    if (used[static_cast<std::size_t>(code)]) codes.push_back(code);
  char line[32];
  // At most 100 entries to a block.
  for (std::size_t start = 0; start < codes.size(); start += 100) {
    std::size_t count = std::min<std::size_t>(100, codes.size() - start);
    map += std::to_string(count) + " beginbfchar\n";
    for (std::size_t i = start; i < start + count; ++i) {
      std::snprintf(line, sizeof line, "<%02X> <%04X>\n", codes[i],
                    static_cast<unsigned>(pcl::cp437_to_unicode(codes[i])));
      map += line;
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
// their own way. Each rectangle is drawn a unit (1/24 dot) inside its dots:
// a rasteriser that fills every pixel an edge touches (poppler without
// anti-aliasing) then fills the same pixels as those that test pixel
// centres (MuPDF, Ghostscript).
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
    for (int value : {(glyph.left + r.x) * u + kInset, (glyph.top - r.y - r.height) * u + kInset,
                      r.width * u - 2 * kInset, r.height * u - 2 * kInset}) {
      append_integer(text, value);
      text += ' ';
    }
    text += "re\n";
  }
  text += "f\n";
  return text;
}

}  // namespace

int PdfFonts::open_font(const SoftFont& font, int advance) {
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
  open.index = static_cast<int>(fonts_.size());
  open.soft_font = font.serial;
  open.glyphs.fill(0);
  // Whole dots, the nearest, as the glyphs stand on whole dots.
  const int width = (advance + kUnitsPerDot / 2) / kUnitsPerDot * kUnitsPerDot;
  fonts_.push_back(Font{document_.reserve(), size_for(font), width});
  slot_of_[font.serial] = slot;
  return slot;
}

int PdfFonts::find_font(const SoftFont& font, const Glyph& glyph, int advance) {
  auto found = slot_of_.find(font.serial);
  int slot = found == slot_of_.end() ? open_font(font, advance) : found->second;
  OpenFont* open = &open_[static_cast<std::size_t>(slot)];
  const std::uint64_t drawn = open->glyphs[static_cast<std::size_t>(glyph.code)];
  if (drawn != glyph.serial) {
    if (drawn != 0) {
      close(*open);
      slot = open_font(font, advance);
      open = &open_[static_cast<std::size_t>(slot)];
    }
    add_glyph(*open, glyph);
  }
  open->last_used = ++clock_;
  last_soft_font_ = font.serial;
  last_slot_ = slot;
  last_index_ = open->index;
  return open->index;
}

void PdfFonts::add_glyph(OpenFont& open, const Glyph& glyph) {
  const auto code = static_cast<std::size_t>(glyph.code);
  open.glyphs[code] = glyph.serial;
  Entry& entry = open.entries[code];
  entry = Entry{};
  if (glyph.has_ink) {
    entry.left = glyph.left * kUnitsPerDot;
    entry.right = (glyph.left + glyph.width) * kUnitsPerDot;
    entry.top = glyph.top * kUnitsPerDot;
    entry.bottom = (glyph.top - glyph.height) * kUnitsPerDot;
  }
  entry.procedure = document_.reserve();
  document_.stream(entry.procedure, "",
                   glyph_procedure(glyph, fonts_[static_cast<std::size_t>(open.index)].advance), false);
}

void PdfFonts::finish() {
  std::vector<OpenFont*> still_open;
  for (OpenFont& open : open_)
    if (open.index >= 0) still_open.push_back(&open);
  std::sort(still_open.begin(), still_open.end(),
            [](const OpenFont* a, const OpenFont* b) { return a->index < b->index; });
  for (OpenFont* open : still_open) close(*open);
}

// Writes the font's dictionary and frees its slot.
void PdfFonts::close(OpenFont& open) {
  const Font& font = fonts_[static_cast<std::size_t>(open.index)];
  std::array<bool, 256> used{};
  int first = 256, last = -1;
  int left = 0, bottom = 0, right = 0, top = 0;
  std::string procedures, differences, widths;
  for (int code = 0; code < 256; ++code) {
    if (open.glyphs[static_cast<std::size_t>(code)] == 0) continue;
    const Entry& entry = open.entries[static_cast<std::size_t>(code)];
    used[static_cast<std::size_t>(code)] = true;
    first = std::min(first, code);
    last = code;
    left = std::min(left, entry.left);
    bottom = std::min(bottom, entry.bottom);
    right = std::max(right, entry.right);
    top = std::max(top, entry.top);
    procedures += glyph_name(code) + ' ' + std::to_string(entry.procedure) + " 0 R ";
    differences += std::to_string(code) + ' ' + glyph_name(code) + ' ';
  }
  if (last < 0) first = last = 0;
  for (int code = first; code <= last; ++code) {
    append_integer(widths, used[static_cast<std::size_t>(code)] ? font.advance : 0);
    widths += ' ';
  }
  int to_unicode = document_.reserve();
  document_.stream(to_unicode, "", to_unicode_map(used), false);

  std::string body = "<< /Type /Font /Subtype /Type3 /FontBBox [";
  for (int value : {left, bottom, right, top}) body += std::to_string(value) + ' ';
  char matrix[64];
  std::snprintf(matrix, sizeof matrix, "] /FontMatrix [%g 0 0 %g 0 0]", 1.0 / font.size,
                1.0 / font.size);
  body += matrix;
  body += "\n/CharProcs << " + procedures + ">>\n/Encoding << /Type /Encoding /Differences [" +
          differences + "] >>\n/FirstChar " + std::to_string(first) + " /LastChar " +
          std::to_string(last) + " /Widths [" + widths + "]\n/Resources << >> /ToUnicode " +
          std::to_string(to_unicode) + " 0 R >>";
  document_.object(font.object, body);

  slot_of_.erase(open.soft_font);
  if (last_index_ == open.index) last_index_ = -1;
  open.index = -1;
}

}  // namespace tessel::render
