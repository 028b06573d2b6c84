/*
 * Decodes big-endian fields of the PCL soft font descriptors into FontDescriptor and
 * CharDescriptor without any bounds or value checks. The callers must pass at least 64 or 16
 * bytes. Fields are copied as stored, and offsets such as style or typeface are not read.
 */
#include "pcl/font_records.h"

#include "pcl/font_format.h"

namespace tessel::pcl {

int unsigned8(std::span<const std::uint8_t> data, int at) {
  return data[static_cast<std::size_t>(at)];
}

// For example, bytes 0x01 0x2C give 300.
int unsigned16(std::span<const std::uint8_t> data, int at) {
  return unsigned8(data, at) << 8 | unsigned8(data, at + 1);
}

int signed16(std::span<const std::uint8_t> data, int at) {
  // Reinterprets through int16: 0xFF 0xFE gives 65534, and so -2.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(unsigned16(data, at)));
}

FontDescriptor read_font_descriptor(std::span<const std::uint8_t> d) {
  FontDescriptor h;
  h.descriptor_size = unsigned16(d, kSizeField);
  h.header_format = unsigned8(d, kHeaderFormat);
  h.font_type = unsigned8(d, kFontType);
  h.baseline = unsigned16(d, kBaseline);
  h.cell_width = unsigned16(d, kCellWidth);
  h.cell_height = unsigned16(d, kCellHeight);
  h.orientation = unsigned8(d, kOrientation);
  h.spacing = unsigned8(d, kSpacing);
  h.symbol_set = unsigned16(d, kSymbolSet);
  h.pitch = unsigned16(d, kPitch);
  h.height = unsigned16(d, kHeight);
  h.x_height = unsigned16(d, kXHeight);
  h.text_height = unsigned16(d, kTextHeight);
  h.text_width = unsigned16(d, kTextWidth);
  h.first_code = unsigned16(d, kFirstCode);
  h.last_code = unsigned16(d, kLastCode);
  // Copies all 16 name bytes raw, padding included.
  h.name.assign(d.begin() + kFontName, d.begin() + kFontName + kFontNameLength);
  return h;
}

CharDescriptor read_char_descriptor(std::span<const std::uint8_t> d) {
  CharDescriptor c;
  c.format = unsigned8(d, kCharFormat);
  c.continuation = unsigned8(d, kContinuation);
  // One byte at offset 2; raster_at() adds the two leading bytes to it.
  c.descriptor_size = unsigned8(d, kCharDescSize);
  c.char_class = unsigned8(d, kCharClass);
  c.orientation = unsigned8(d, kCharOrientation);
  c.reserved = unsigned8(d, kCharReserved);
  c.left = signed16(d, kLeftOffset);
  c.top = signed16(d, kTopOffset);
  c.width = unsigned16(d, kCharWidth);
  c.height = unsigned16(d, kCharHeight);
  c.delta_x = signed16(d, kDeltaX);
  return c;
}

}  // namespace tessel::pcl
