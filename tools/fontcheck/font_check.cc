/*
 * Gathers every problem in a soft font file as a list of messages instead of stopping at the
 * first. check_soft_font tests the raw bytes (size, byte 26), then the CRC seal. It then parses
 * the file with read_soft_font and adds whatever check_metrics finds in the header, the set of
 * codes and each character's descriptor and glyph extent. All helpers report through require into
 * one shared list, so messages appear in the order the checks run, and a parse error becomes one
 * message of its own.
 */
#include "fontcheck/font_check.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string_view>

#include "pcl/cp437.h"
#include "pcl/font_format.h"
#include "pcl/font_seal.h"

namespace tessel::pcl {
namespace {

using Problems = std::vector<std::string>;

// Appends the message only when ok is false; the message is built either way.
void require(Problems& problems, bool ok, const std::string& what) {
  if (!ok) problems.push_back(what);
}

std::string char_name(const CharRecord& c) { return "character " + std::to_string(c.code); }

void check_bytes(std::span<const std::uint8_t> bytes, Problems& problems) {
  // kMaxFontFileSize is 65535, so a file of 65535 bytes passes and one of 65536 fails.
  require(problems, bytes.size() <= kMaxFontFileSize,
          "file is " + std::to_string(bytes.size()) + " bytes, 64 KiB or more");
  // Only the first byte 26 is reported, with its offset.
  const auto at = std::find(bytes.begin(), bytes.end(), pcl::kForbiddenByte);
  require(problems, at == bytes.end(),
          "byte 26 at offset " + std::to_string(at - bytes.begin()));
}

void check_crc(std::span<const std::uint8_t> bytes, Problems& problems) {
  const std::size_t at = seal_at(bytes);
  // npos means no seal was found. Fewer than kCrcDigits bytes after the seal also counts as no
  // CRC, which keeps the copy below within the file.
  if (at == std::string::npos || bytes.size() - at < pcl::kCrcDigits) {
    problems.push_back("no CRC in the header");
    return;
  }
  const std::string stored(bytes.begin() + static_cast<long>(at),
                           bytes.begin() + static_cast<long>(at) + pcl::kCrcDigits);
  // The CRC is recomputed by seal_for for that position and compared with the stored one as a
  // digit string.
  const std::string actual = seal_for(bytes, at);
  require(problems, stored == actual, "CRC " + stored + " in the header, file has " + actual);
}

void check_header(const FontHeader& h, const CellLimits& limits, Problems& problems) {
  require(problems, h.descriptor_size == pcl::kDescriptorSize, "descriptor size is not 64");
  require(problems, h.header_format == pcl::kBitmapHeaderFormat, "not a bitmap font header");
  require(problems, h.font_type == pcl::kFontType256, "font type is not 2 (256 codes)");
  require(problems, h.symbol_set == pcl::kSymbolSet10U, "symbol set is not 10U");
  require(problems, h.orientation == 0, "orientation is not portrait");
  require(problems, h.spacing == 0, "spacing is not fixed");
  // Both cell sizes must lie between 1 and the size digit's pitch limits.
  require(problems, h.cell_width >= 1 && h.cell_width <= limits.cell_width,
          "cell width " + std::to_string(h.cell_width) + " exceeds the character pitch");
  require(problems, h.cell_height >= 1 && h.cell_height <= limits.cell_height,
          "cell height " + std::to_string(h.cell_height) + " exceeds the line pitch");
  require(problems, h.baseline >= 1 && h.baseline <= h.cell_height,
          "baseline outside the cell");
  // For example, a cell 10 wide needs a pitch of 40, and a cell 20 high needs a text height of 80.
  require(problems, h.pitch == 4 * h.cell_width, "pitch does not match the cell width");
  require(problems, h.text_height == 4 * h.cell_height,
          "text height does not match the cell height");
  require(problems, h.name.rfind("TESSEL ", 0) == 0, "typeface name is not ours");
}

void check_descriptor(const CharRecord& c, const FontHeader& h, Problems& problems) {
  const bool well_formed = c.format == pcl::kBitmapCharFormat && c.continuation == 0 &&
                           c.descriptor_size == pcl::kCharDescriptorSize - 2 &&
                           c.char_class == pcl::kBitmapClass && c.orientation == 0 &&
                           c.reserved == 0;
  require(problems, well_formed, char_name(c) + ": not a format 4 class 1 descriptor");
  require(problems, c.delta_x == h.pitch, char_name(c) + ": delta X is not the pitch");
  require(problems, c.padding_clean, char_name(c) + ": ink in the row padding");
}

// top counts rows above the baseline and height - top those below. With cell height 20 and
// baseline 15, a glyph with top 15 and height 20 just fits: 5 rows below against 5 available.
void check_in_cell(const CharRecord& c, const FontHeader& h, Problems& problems) {
  const GlyphImage& g = c.image;
  const bool inside = g.left >= 0 && g.left + g.width <= h.cell_width &&
                      g.top <= h.baseline &&
                      g.height - g.top <= h.cell_height - h.baseline;
  require(problems, inside, char_name(c) + ": glyph overflows its cell");
}

// previous starts at -1, so code 0 may come first. Requiring each code to exceed the one before
// catches both disorder and repeats.
void check_codes(const SoftFont& font, Problems& problems) {
  std::set<int> codes;
  int previous = -1;
  for (const CharRecord& c : font.chars) {
    require(problems, c.code > previous, char_name(c) + ": out of order or repeated");
    previous = c.code;
    codes.insert(c.code);
  }
  // Every code for which needs_glyph holds must appear in the font.
  for (int code = 0; code <= 255; ++code)
    require(problems, !needs_glyph(code) || codes.count(code) != 0,
            "no glyph for code " + std::to_string(code));
  // The set is sorted, so its last element is the highest code.
  require(problems, codes.empty() || *codes.rbegin() <= 255, "code above 255");
}

}  // namespace

// Checks the header first, then the code set, then each character; one character can add up to
// four messages.
std::vector<std::string> check_metrics(const SoftFont& font, const CellLimits& limits) {
  Problems problems;
  check_header(font.header, limits, problems);
  check_codes(font, problems);
  for (const CharRecord& c : font.chars) {
    check_descriptor(c, font.header, problems);
    check_in_cell(c, font.header, problems);
  }
  return problems;
}

std::vector<std::string> check_soft_font(std::span<const std::uint8_t> bytes,
                                         const CellLimits& limits) {
  Problems problems;
  check_bytes(bytes, problems);
  check_crc(bytes, problems);
  // A parse failure adds its own message and skips the metric checks. The byte and CRC problems
  // already found are kept.
  try {
    const Problems metric = check_metrics(read_soft_font(bytes), limits);
    problems.insert(problems.end(), metric.begin(), metric.end());
  } catch (const FontFormatError& error) {
    problems.push_back(error.what());
  }
  return problems;
}

}  // namespace tessel::pcl
