#ifndef TESSEL_TOOLS_FONTRULES_CP437_H
#define TESSEL_TOOLS_FONTRULES_CP437_H

namespace tessel::softfont {

// The character code page 437 puts at a byte, as a Unicode code point, with
// the pictures of the IBM PC for the control codes (1 is U+263A and so on).
// Byte 0 maps to 0.
char32_t cp437_to_unicode(int code);

// Whether a byte can stand in a printed row and reach the printer as a
// character. A PCL font of type 2 prints every code except 0, 7 to 15 and 27;
// the program never sends 27 as text (it prints ESC as 254), so these are the
// codes that need a glyph.
bool needs_glyph(int code);

}  // namespace tessel::softfont

#endif
