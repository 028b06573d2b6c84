#ifndef TESSEL_PCL_FONT_FORMAT_H
#define TESSEL_PCL_FONT_FORMAT_H

#include <cstdint>
#include <string_view>

// The parts of the PCL 5 bitmap soft font format our fonts use: a font
// header with a format 0 descriptor, and per character a format 4, class 1
// (uncompressed bitmap) descriptor. Numbers in them are big-endian.
namespace tessel::pcl {

constexpr std::uint8_t kEsc = 27;
// The program replaces this byte on the way to the printer, so a font must
// not contain it.
constexpr std::uint8_t kForbiddenByte = 26;

constexpr int kDescriptorSize = 64;
constexpr int kCharDescriptorSize = 16;  // including format and continuation
constexpr int kMaxCommandData = 32767;

// Offsets in the 64-byte font descriptor.
enum HeaderOffset : int {
  kSizeField = 0,
  kHeaderFormat = 2,
  kFontType = 3,
  kStyleMsb = 4,
  kBaseline = 6,
  kCellWidth = 8,
  kCellHeight = 10,
  kOrientation = 12,
  kSpacing = 13,
  kSymbolSet = 14,
  kPitch = 16,
  kHeight = 18,
  kXHeight = 20,
  kWidthType = 22,
  kStyleLsb = 23,
  kStrokeWeight = 24,
  kTypefaceLsb = 25,
  kTypefaceMsb = 26,
  kSerifStyle = 27,
  kQuality = 28,
  kPlacement = 29,
  kUnderlineDistance = 30,
  kUnderlineHeight = 31,
  kTextHeight = 32,
  kTextWidth = 34,
  kFirstCode = 36,
  kLastCode = 38,
  kPitchExtended = 40,
  kHeightExtended = 41,
  kCapHeight = 42,
  kFontNumber = 44,
  kFontName = 48,
  kFontNameLength = 16,
};

// Offsets in a character descriptor.
enum CharOffset : int {
  kCharFormat = 0,
  kContinuation = 1,
  kCharDescSize = 2,
  kCharClass = 3,
  kCharOrientation = 4,
  kCharReserved = 5,
  kLeftOffset = 6,
  kTopOffset = 8,
  kCharWidth = 10,
  kCharHeight = 12,
  kDeltaX = 14,
};

constexpr int kBitmapHeaderFormat = 0;
constexpr int kFontType256 = 2;     // codes 0-255 print, except 0, 7-15, 27
constexpr int kSymbolSet10U = 10 * 32 + ('U' - 64);  // PC-8, code page 437
constexpr int kBitmapCharFormat = 4;
constexpr int kBitmapClass = 1;

// The header's copyright text ends in this tag and eight upper-case hex
// digits: the CRC-32 of the whole file with those digits read as "00000000".
// It lets the checker notice any damage, a pixel as much as a field.
constexpr std::string_view kCrcTag = " CRC32 ";
constexpr int kCrcDigits = 8;

}  // namespace tessel::pcl

#endif
