/*
 * Turns the data of the two soft-font download commands into a SoftFont header record and Glyph
 * bitmaps. Every format other than portrait bitmap fonts and uncompressed bitmap characters is
 * refused with a RenderError naming the command and its byte offset. Fonts and glyphs draw serials
 * from one shared counter, so no two objects made here get the same serial.
 */
#include "render/soft_font.h"

#include <algorithm>
#include <string>

#include "pcl/command_reader.h"
#include "pcl/font_format.h"
#include "pcl/font_records.h"
#include "render/render_error.h"

namespace tessel::render {
namespace {

// Starts at 1, so 0, the fields' default, never marks a parsed font or glyph.
std::uint64_t next_serial() {
  static std::uint64_t serial = 0;
  return ++serial;
}

[[noreturn]] void refuse(const std::string& what, const pcl::Command& command) {
  throw stream_error(what + " in " + command.name(), command.offset);
}

}  // namespace

std::shared_ptr<SoftFont> parse_font_header(std::span<const std::uint8_t> data,
                                            const pcl::Command& command) {
  // The fixed descriptor must be whole before read_font_descriptor reads any field of it.
  if (data.size() < static_cast<std::size_t>(pcl::kDescriptorSize))
    refuse("a font header shorter than 64 bytes", command);
  const pcl::FontDescriptor header = pcl::read_font_descriptor(data);
  // The descriptor's stated size may exceed the fixed part, but it may neither fall short of it
  // nor run past the data.
  if (header.descriptor_size < pcl::kDescriptorSize ||
      static_cast<std::size_t>(header.descriptor_size) > data.size())
    refuse("a font descriptor size that does not fit the header", command);
  if (header.header_format != pcl::kBitmapHeaderFormat)
    refuse("font header format " + std::to_string(header.header_format) +
               " (only bitmap fonts, format 0, are drawn)",
           command);
  if (header.orientation != 0) refuse("a landscape font", command);
  auto font = std::make_shared<SoftFont>();
  font->serial = next_serial();
  font->font_type = header.font_type;
  font->spacing = header.spacing;
  font->pitch_quarter_dots = header.pitch;
  font->cell_height = header.cell_height;
  font->baseline = header.baseline;
  return font;
}

std::shared_ptr<const Glyph> parse_character(std::span<const std::uint8_t> data, int code,
                                             const pcl::Command& command) {
  // Two bytes reach the format and continuation fields. They are checked before the full
  // descriptor length, so a short character in another format is refused for its format.
  if (data.size() < 2) refuse("a character shorter than its descriptor", command);
  if (pcl::unsigned8(data, pcl::kCharFormat) != pcl::kBitmapCharFormat)
    refuse("character format " + std::to_string(pcl::unsigned8(data, pcl::kCharFormat)) +
               " (only bitmaps, format 4, are drawn)",
           command);
  if (pcl::unsigned8(data, pcl::kContinuation) != 0) refuse("a character continuation", command);
  if (data.size() < static_cast<std::size_t>(pcl::kCharDescriptorSize))
    refuse("a character shorter than its descriptor", command);
  if (pcl::unsigned8(data, pcl::kCharClass) != pcl::kBitmapClass)
    refuse("character class " + std::to_string(pcl::unsigned8(data, pcl::kCharClass)) +
               " (only uncompressed bitmaps, class 1, are drawn)",
           command);
  // The size byte counts what follows the first two bytes; 14 there makes a 16-byte descriptor,
  // and the bitmap starts at byte 16.
  int descriptor = 2 + pcl::unsigned8(data, pcl::kCharDescSize);
  if (descriptor < pcl::kCharDescriptorSize || static_cast<std::size_t>(descriptor) > data.size())
    refuse("a character descriptor size that does not fit", command);

  const pcl::CharDescriptor d = pcl::read_char_descriptor(data);
  auto glyph = std::make_shared<Glyph>();
  glyph->serial = next_serial();
  glyph->offset = command.offset;
  glyph->code = code;
  glyph->left = d.left;
  glyph->top = d.top;
  glyph->width = d.width;
  glyph->height = d.height;
  glyph->advance_quarter_dots = d.delta_x;
  glyph->row_bytes = d.row_bytes();
  // Each of height rows takes row_bytes bytes; a glyph 12 rows high with row_bytes 2 needs 24
  // bytes.
  std::size_t raster = static_cast<std::size_t>(glyph->row_bytes) *
                       static_cast<std::size_t>(glyph->height);
  // The descriptor was checked not to pass the data, so this subtraction cannot wrap.
  if (data.size() - static_cast<std::size_t>(descriptor) < raster)
    refuse("a " + std::to_string(glyph->width) + " x " + std::to_string(glyph->height) +
               " bitmap longer than the data",
           command);
  auto from = data.begin() + descriptor;
  glyph->bits.assign(from, from + static_cast<std::ptrdiff_t>(raster));
  // Bits past the width in a row's last byte are padding, never ink.
  if (glyph->width % 8 != 0) {
    // For width 10, 10 % 8 is 2 and the mask is 0xC0, which keeps the first two bits of each row's
    // last byte.
    auto mask = static_cast<std::uint8_t>(0xFF << (8 - glyph->width % 8));
    for (int y = 0; y < glyph->height; ++y)
      glyph->bits[static_cast<std::size_t>((y + 1) * glyph->row_bytes - 1)] &= mask;
  }
  // This is found after the masking, so a glyph whose only set bits were padding counts as blank.
  glyph->has_ink = std::any_of(glyph->bits.begin(), glyph->bits.end(),
                               [](std::uint8_t byte) { return byte != 0; });
  return glyph;
}

}  // namespace tessel::render
