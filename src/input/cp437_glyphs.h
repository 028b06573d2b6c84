#ifndef TESSEL_INPUT_CP437_GLYPHS_H
#define TESSEL_INPUT_CP437_GLYPHS_H

#include <cstdint>

namespace tessel {

// The byte that prints a character in our fonts (code page 437, symbol
// set 10U): its ASCII code for 32 to 126, its place in the upper half of
// the code page for the characters there; 0 when the code page has no
// such character. The pictures the code page shows for control codes are
// left out: those bytes keep their meaning as control bytes.
uint8_t cp437_byte(char32_t c);

}  // namespace tessel

#endif
