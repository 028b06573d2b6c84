#ifndef TESSEL_RENDER_SOFT_FONT_H
#define TESSEL_RENDER_SOFT_FONT_H

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace tessel::pcl {
struct Command;
}

namespace tessel::render {

// One downloaded bitmap character, placed against its reference point on the
// baseline: its top-left dot is left dots right of it and top dots above it.
struct Glyph {
  std::uint64_t serial = 0;  // unique for the run; a new download gets a new one
  std::uint64_t offset = 0;  // where the stream downloads it
  int code = 0;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int advance_quarter_dots = 0;  // the descriptor's delta x
  int row_bytes = 0;
  bool has_ink = false;
  std::vector<std::uint8_t> bits;  // rows of row_bytes, most significant bit first

  bool ink(int x, int y) const {
    return (bits[static_cast<std::size_t>(y * row_bytes + x / 8)] >> (7 - x % 8)) & 1;
  }
};

// A bitmap soft font as its header describes it, with the characters
// downloaded for it so far.
struct SoftFont {
  std::uint64_t serial = 0;  // unique for the run
  int font_type = 0;
  int spacing = 0;              // 0 fixed, 1 proportional
  int pitch_quarter_dots = 0;
  int cell_height = 0;
  int baseline = 0;
  std::array<std::shared_ptr<const Glyph>, 256> glyphs;
};

// Reads the data of ESC)s#W (a format 0 bitmap font header). Throws
// RenderError naming the command for anything else.
std::shared_ptr<SoftFont> parse_font_header(std::span<const std::uint8_t> data,
                                            const pcl::Command& command);

// Reads the data of ESC(s#W (a format 4, class 1 character).
std::shared_ptr<const Glyph> parse_character(std::span<const std::uint8_t> data, int code,
                                             const pcl::Command& command);

}  // namespace tessel::render

#endif
