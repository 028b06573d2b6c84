#ifndef TESSEL_TOOLS_FONTCHECK_PCL_READER_H
#define TESSEL_TOOLS_FONTCHECK_PCL_READER_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "pcl/font_records.h"
#include "pcl/glyph.h"

namespace tessel::pcl {

// The fields of a format 0 font descriptor, as read.
using FontHeader = FontDescriptor;

// One character: its ESC *c#E code and its descriptor and raster.
struct CharRecord {
  int code = 0;
  std::size_t offset = 0;  // where its ESC *c#E starts in the file
  int format = 0;
  int continuation = 0;
  int descriptor_size = 0;
  int char_class = 0;
  int orientation = 0;
  int reserved = 0;
  int delta_x = 0;
  GlyphImage image;
  bool padding_clean = true;  // the unused bits at row ends are zero
};

struct SoftFont {
  FontHeader header;
  std::vector<CharRecord> chars;
};

// A file that is not a well-formed download of the kind we make.
class FontFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a bitmap soft font download: ESC )s#W with the font header, then any
// number of ESC *c#E ESC (s#W character definitions, and nothing else.
// Throws FontFormatError, naming the offset, on anything it cannot follow:
// another command, a short or truncated block, a raster whose size does not
// match the declared width and height.
SoftFont read_soft_font(std::span<const std::uint8_t> bytes);

}  // namespace tessel::pcl

#endif
