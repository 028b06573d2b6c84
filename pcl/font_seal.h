#ifndef TESSEL_PCL_FONT_SEAL_H
#define TESSEL_PCL_FONT_SEAL_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tessel::pcl {

// Our fonts carry a seal: the header's copyright text ends in kCrcTag and
// eight upper-case hex digits, the CRC-32 of the whole file with those
// digits read as "00000000". It shows any damage, a pixel as much as a
// field.

// Where the eight digits start (they may be cut short), or npos when the
// file has no tag.
std::size_t seal_at(std::span<const std::uint8_t> bytes);

// The digits the file at seal_at() should hold, its CRC-32 computed with
// them read as zeros.
std::string seal_for(std::span<const std::uint8_t> bytes, std::size_t at);

// Writes the seal into a file whose tag is followed by eight digits.
void seal(std::span<std::uint8_t> bytes);

// False when the file has a tag and its bytes do not agree with the digits
// after it (or they are missing). A file without one is taken as it is.
bool seal_agrees(std::string_view bytes);

}  // namespace tessel::pcl

#endif
