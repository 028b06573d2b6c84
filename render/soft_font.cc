#include "render/soft_font.h"

#include <algorithm>
#include <string>

#include "pcl/font_format.h"
#include "render/command_reader.h"
#include "render/render_error.h"

namespace tessel::render {
namespace {

std::uint64_t next_serial() {
  static std::uint64_t serial = 0;
  return ++serial;
}

int unsigned16(std::span<const std::uint8_t> data, int at) {
  return data[static_cast<std::size_t>(at)] << 8 | data[static_cast<std::size_t>(at) + 1];
}

int signed16(std::span<const std::uint8_t> data, int at) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(unsigned16(data, at)));
}

int byte_at(std::span<const std::uint8_t> data, int at) {
  return data[static_cast<std::size_t>(at)];
}

[[noreturn]] void refuse(const std::string& what, const Command& command) {
  throw stream_error(what + " in " + command.name(), command.offset);
}

}  // namespace

std::shared_ptr<SoftFont> parse_font_header(std::span<const std::uint8_t> data,
                                            const Command& command) {
  if (data.size() < static_cast<std::size_t>(pcl::kDescriptorSize))
    refuse("a font header shorter than 64 bytes", command);
  if (unsigned16(data, pcl::kSizeField) < pcl::kDescriptorSize ||
      static_cast<std::size_t>(unsigned16(data, pcl::kSizeField)) > data.size())
    refuse("a font descriptor size that does not fit the header", command);
  if (byte_at(data, pcl::kHeaderFormat) != pcl::kBitmapHeaderFormat)
    refuse("font header format " + std::to_string(byte_at(data, pcl::kHeaderFormat)) +
               " (only bitmap fonts, format 0, are drawn)",
           command);
  if (byte_at(data, pcl::kOrientation) != 0) refuse("a landscape font", command);
  auto font = std::make_shared<SoftFont>();
  font->serial = next_serial();
  font->font_type = byte_at(data, pcl::kFontType);
  font->spacing = byte_at(data, pcl::kSpacing);
  font->pitch_quarter_dots = unsigned16(data, pcl::kPitch);
  font->cell_height = unsigned16(data, pcl::kCellHeight);
  font->baseline = unsigned16(data, pcl::kBaseline);
  return font;
}

std::shared_ptr<const Glyph> parse_character(std::span<const std::uint8_t> data, int code,
                                             const Command& command) {
  if (data.size() < 2) refuse("a character shorter than its descriptor", command);
  if (byte_at(data, pcl::kCharFormat) != pcl::kBitmapCharFormat)
    refuse("character format " + std::to_string(byte_at(data, pcl::kCharFormat)) +
               " (only bitmaps, format 4, are drawn)",
           command);
  if (byte_at(data, pcl::kContinuation) != 0) refuse("a character continuation", command);
  if (data.size() < static_cast<std::size_t>(pcl::kCharDescriptorSize))
    refuse("a character shorter than its descriptor", command);
  if (byte_at(data, pcl::kCharClass) != pcl::kBitmapClass)
    refuse("character class " + std::to_string(byte_at(data, pcl::kCharClass)) +
               " (only uncompressed bitmaps, class 1, are drawn)",
           command);
  int descriptor = 2 + byte_at(data, pcl::kCharDescSize);
  if (descriptor < pcl::kCharDescriptorSize || static_cast<std::size_t>(descriptor) > data.size())
    refuse("a character descriptor size that does not fit", command);

  auto glyph = std::make_shared<Glyph>();
  glyph->serial = next_serial();
  glyph->offset = command.offset;
  glyph->code = code;
  glyph->left = signed16(data, pcl::kLeftOffset);
  glyph->top = signed16(data, pcl::kTopOffset);
  glyph->width = unsigned16(data, pcl::kCharWidth);
  glyph->height = unsigned16(data, pcl::kCharHeight);
  glyph->advance_quarter_dots = signed16(data, pcl::kDeltaX);
  glyph->row_bytes = (glyph->width + 7) / 8;
  std::size_t raster = static_cast<std::size_t>(glyph->row_bytes) *
                       static_cast<std::size_t>(glyph->height);
  if (data.size() - static_cast<std::size_t>(descriptor) < raster)
    refuse("a " + std::to_string(glyph->width) + " x " + std::to_string(glyph->height) +
               " bitmap longer than the data",
           command);
  auto from = data.begin() + descriptor;
  glyph->bits.assign(from, from + static_cast<std::ptrdiff_t>(raster));
  // Bits past the width in a row's last byte are padding, never ink.
  if (glyph->width % 8 != 0) {
    auto mask = static_cast<std::uint8_t>(0xFF << (8 - glyph->width % 8));
    for (int y = 0; y < glyph->height; ++y)
      glyph->bits[static_cast<std::size_t>((y + 1) * glyph->row_bytes - 1)] &= mask;
  }
  glyph->has_ink = std::any_of(glyph->bits.begin(), glyph->bits.end(),
                               [](std::uint8_t byte) { return byte != 0; });
  return glyph;
}

}  // namespace tessel::render
