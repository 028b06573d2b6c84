/*
 * Tests font handling: the file name picked from a page's line count and a bias, the check that
 * every download command is followed by all the data bytes its count promises, and the CRC a font
 * carries in its header.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pcl/command_reader.h"
#include "pcl/crc32.h"
#include "pcl/font_seal.h"
#include "pcl/font_size.h"

namespace tessel {
namespace {

// The digit falls as lines grow, from 8 below 90 to 1 from 220 on. A positive bias pushes it
// toward 8 and a negative one toward 1, and even the int16 extremes stay within 1 to 8. A thin
// font is named fons instead of font.
TEST(FontName, DigitFollowsLinesAndBias) {
  struct Case { int lines, bias; bool thin; const char* name; };
  const Case cases[] = {
      {50, 0, false, "8font.2cl"},  {89, 0, false, "8font.2cl"},  {90, 0, false, "7font.2cl"},
      {96, 0, true, "7fons.2cl"},   {100, 0, false, "6font.2cl"}, {139, 0, false, "5font.2cl"},
      {159, 0, false, "4font.2cl"}, {179, 0, false, "3font.2cl"}, {219, 0, false, "2font.2cl"},
      {220, 0, false, "1font.2cl"}, {240, 0, false, "1font.2cl"}, {96, 1, false, "8font.2cl"},
      {96, 5, false, "8font.2cl"},  {96, -6, false, "1font.2cl"}, {96, -20, false, "1font.2cl"},
      {96, 32767, false, "8font.2cl"}, {96, -32768, false, "1font.2cl"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pcl::font_file_name(pcl::font_size_digit(c.lines, c.bias), c.thin), c.name) << c.lines << " " << c.bias;
}

TEST(FontCheck, EveryDownloadCommandHasItsBytes) {
  // Data that looks like a command, and a NUL, is only data.
  const std::string header = "\x1b)s4W" + std::string("\x1b\x1a\0W", 4);
  struct Case { const char* what; std::string bytes; bool whole; };
  // A count larger than the bytes left, or a sequence cut off midway, makes the file incomplete.
  // So does a count of 32768, or one too long for any file. Sequences no printer parses are passed
  // over.
  const Case cases[] = {
      {"empty file", "", true},
      {"no commands", "<font>", true},
      {"header and character", header + "\x1b*c33E\x1b(s2W" "ab", true},
      {"commands without data", "\x1b" "E\x1b&l0ll0E\x1b(1X\x1b&k5.6471H", true},
      {"combined, data last", "\x1b*c33e3W" "abc", true},
      {"a sequence no printer parses", "\x1b\x01\x1b&l5\x02" + header, true},
      {"more data than a command may carry", "\x1b)s32768W" + std::string(32768, 'x'), false},
      {"header data short", "\x1b)s4W" "abc", false},
      {"character data short", header + "\x1b(s3W" "ab", false},
      {"count cut", header + "\x1b(s2", false},
      {"group cut", header + "\x1b(", false},
      {"escape byte last", header + "\x1b", false},
      {"count beyond any file", "\x1b)s99999999999999999999999W", false},
  };
  for (const Case& c : cases) EXPECT_EQ(pcl::download_commands_complete(c.bytes), c.whole) << c.what;
}

// A font's bytes with the CRC written into its header as the generator
// writes it.
std::string sealed(std::string bytes) {
  // Adding 7 skips the space, CRC32 and its space, landing on the first zero digit. The CRC is
  // taken while the field still holds zeros.
  const size_t digits = bytes.find(" CRC32 00000000") + 7;
  std::vector<uint8_t> data(bytes.begin(), bytes.end());
  char crc[9];
  std::snprintf(crc, sizeof crc, "%08X", static_cast<unsigned>(pcl::crc32(data)));
  return bytes.replace(digits, 8, crc);
}

// Each copy damages the sealed font once: a flipped low bit near the end, the last four bytes
// zeroed, a non-hex first digit, or only four digits left. A font with no CRC field passes.
TEST(FontCheck, DamageThatTheCrcShows) {
  const std::string font = sealed("\x1b)s20W(c) notice CRC32 00000000\x1b*c65E\x1b(s4W" "glyf");
  std::string flipped = font;
  flipped[flipped.size() - 2] ^= 1;
  std::string zeroed = font;
  zeroed.replace(zeroed.size() - 4, 4, std::string(4, '\0'));
  std::string not_hex = font;
  not_hex[not_hex.find("CRC32 ") + 6] = 'g';
  struct Case { const char* what; std::string bytes; bool agrees; };
  const Case cases[] = {
      {"sealed", font, true},
      {"no CRC at all", "<font>", true},
      {"one bit of a glyph", flipped, false},
      {"bytes zeroed", zeroed, false},
      {"digits cut short", font.substr(0, font.find("CRC32 ") + 10), false},
      {"a digit that is not hex", not_hex, false},
  };
  for (const Case& c : cases) EXPECT_EQ(pcl::seal_agrees(c.bytes), c.agrees) << c.what;
}

}  // namespace
}  // namespace tessel
