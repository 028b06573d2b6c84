/*
 * Maps code page 437 codes to Unicode characters: controls to pictures, 127 to U+2302, the upper
 * half through kHighHalf, and anything outside 0..255 to 0. needs_glyph picks the codes a type 2
 * font prints.
 */
#include "pcl/cp437.h"

#include <cstddef>

namespace tessel::pcl {

char32_t cp437_to_unicode(int code) {
  if (code < 0 || code > 255) return 0;
  if (code < 32) return kControlPictures[static_cast<std::size_t>(code)];
  if (code == 127) return 0x2302;
  if (code < 128) return static_cast<char32_t>(code);
  return kHighHalf[static_cast<std::size_t>(code - 128)];
}

bool needs_glyph(int code) {
  if (code <= 0 || code > 255) return false;
  if (code >= 7 && code <= 15) return false;
  return code != 27;
}

}  // namespace tessel::pcl
