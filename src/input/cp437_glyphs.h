#ifndef TESSEL_INPUT_CP437_GLYPHS_H
#define TESSEL_INPUT_CP437_GLYPHS_H

#include <array>
#include <cstdint>

namespace tessel {

// Every character of the code page lies below U+2600, so one flat table
// answers with a single load.
constexpr char32_t kCp437TableEnd = 0x2600;
extern const std::array<uint8_t, kCp437TableEnd> kCp437Bytes;

// The byte that prints a character in our fonts (code page 437, symbol
// set 10U): its ASCII code for 32 to 126, its place in the upper half of
// the code page for the characters there; 0 when the code page has no
// such character. The pictures the code page shows for control codes are
// left out: those bytes keep their meaning as control bytes.
inline uint8_t cp437_byte(char32_t c) {
  // The table's last entry is 0, and stands for everything past it.
  return kCp437Bytes[c < kCp437TableEnd ? c : kCp437TableEnd - 1];
}

}  // namespace tessel

#endif
