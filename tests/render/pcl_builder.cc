/*
 * Builds PCL byte strings for the renderer's tests: a soft font header, character downloads, the
 * setup TESSEL sends before its first page, and a ready alphabet font. 16-bit fields are written
 * high byte first. alphabet_font puts the header before its characters.
 */
#include "pcl_builder.h"

#include <cstdint>

namespace tessel::render::testing {
namespace {

// Keeps only the low 16 bits of value.
void put16(std::string& to, int value) {
  to += static_cast<char>((value >> 8) & 0xFF);
  to += static_cast<char>(value & 0xFF);
}

}  // namespace

std::string font_header(int pitch_quarter_dots, int cell_height, int format) {
  // The header is always 64 bytes, and bytes 0 and 1 give that size high byte first.
  std::string d(64, '\0');
  d[0] = 0;
  d[1] = 64;
  d[2] = static_cast<char>(format);
  d[3] = 2;  // font type: 256 codes
  auto at = [&d](int offset, int value) {
    d[static_cast<std::size_t>(offset)] = static_cast<char>((value >> 8) & 0xFF);
    d[static_cast<std::size_t>(offset) + 1] = static_cast<char>(value & 0xFF);
  };
  // A 12-dot cell puts the baseline at 9.
  at(6, cell_height * 3 / 4);  // baseline
  at(8, pitch_quarter_dots / 4);
  at(10, cell_height);
  at(14, 10 * 32 + 'U' - 64);
  at(16, pitch_quarter_dots);
  at(18, cell_height * 4);
  return "\x1b)s64W" + d;
}

std::string character(const TestGlyph& glyph, int delta_x_quarter_dots, bool with_bitmap) {
  std::string data;
  data += static_cast<char>(4);  // format
  data += static_cast<char>(0);  // continuation
  data += static_cast<char>(14);
  data += static_cast<char>(1);  // class
  data += static_cast<char>(0);
  data += static_cast<char>(0);
  put16(data, glyph.left);
  put16(data, glyph.top);
  put16(data, glyph.width);
  put16(data, glyph.height);
  put16(data, delta_x_quarter_dots);
  // The width is rounded up to whole bytes: width 6 gives 1 byte, width 10 gives 2.
  int row_bytes = (glyph.width + 7) / 8;
  for (int y = 0; with_bitmap && y < glyph.height; ++y)
    for (int b = 0; b < row_bytes; ++b) {
      // A partial last byte sets only its leftmost bits: width 6 gives (0xFF << 2) & 0xFF = 0xFC.
      int bits = glyph.width - 8 * b >= 8 ? 0xFF : (0xFF << (8 - (glyph.width - 8 * b))) & 0xFF;
      data += static_cast<char>(bits);
    }
  // With no bitmap, the data is just the 16-byte descriptor, so the command reads ESC(s16W.
  return "\x1b*c" + std::to_string(glyph.code) + "E\x1b(s" + std::to_string(data.size()) +
         "W" + data;
}

std::string job_setup(const std::string& font, const std::string& vmi, const std::string& hmi,
                      int left_margin) {
  // The literal is split after "\x1b" so that the hex escape does not take in the E or 9 that
  // follows.
  return "\x1b" "E\x1b*c1D" + font + "\x1b(1X\x1b&l" + vmi + "C\x1b" "9\x1b&l0ll0E\x1b&k" +
         hmi + "H\x1b&a" + std::to_string(left_margin) + "L";
}

std::string alphabet_font() {
  std::string font = font_header();
  for (int code = 'A'; code <= 'Z'; ++code)
    font += character(TestGlyph{code, 1, 10, 6, 1 + (code - 'A') % 10});
  for (int code : {'(', ')', '\\'}) font += character(TestGlyph{code, 2, 11, 3, 12});
  font += character(TestGlyph{' ', 0, 0, 0, 0});
  return font;
}

}  // namespace tessel::render::testing
