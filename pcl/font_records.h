#ifndef TESSEL_PCL_FONT_RECORDS_H
#define TESSEL_PCL_FONT_RECORDS_H

#include <cstdint>
#include <span>
#include <string>

namespace tessel::pcl {

// The numbers of the descriptors, big-endian, at an offset the caller has
// checked lies inside the data.
int unsigned8(std::span<const std::uint8_t> data, int at);
int unsigned16(std::span<const std::uint8_t> data, int at);
int signed16(std::span<const std::uint8_t> data, int at);

// The fields of a font descriptor (the data of ESC)s#W) as they stand.
struct FontDescriptor {
  int descriptor_size = 0;
  int header_format = 0;
  int font_type = 0;
  int baseline = 0;
  int cell_width = 0;
  int cell_height = 0;
  int orientation = 0;
  int spacing = 0;
  int symbol_set = 0;
  int pitch = 0;        // quarter dots
  int height = 0;       // quarter dots
  int x_height = 0;     // quarter dots
  int text_height = 0;  // quarter dots
  int text_width = 0;   // quarter dots
  int first_code = 0;
  int last_code = 0;
  std::string name;
};

// The data must hold kDescriptorSize bytes.
FontDescriptor read_font_descriptor(std::span<const std::uint8_t> data);

// The fields of a character descriptor (the start of ESC(s#W's data).
struct CharDescriptor {
  int format = 0;
  int continuation = 0;
  int descriptor_size = 0;  // the bytes after the first two
  int char_class = 0;
  int orientation = 0;
  int reserved = 0;
  int left = 0;  // dots from the reference point to the first column
  int top = 0;   // dots from the baseline up to the first row
  int width = 0;
  int height = 0;
  int delta_x = 0;  // quarter dots

  // The raster's rows are whole bytes, most significant bit first; the
  // bits past the width are padding.
  int row_bytes() const { return (width + 7) / 8; }
  // Where the raster begins in the data.
  int raster_at() const { return 2 + descriptor_size; }
};

// The data must hold kCharDescriptorSize bytes.
CharDescriptor read_char_descriptor(std::span<const std::uint8_t> data);

}  // namespace tessel::pcl

#endif
