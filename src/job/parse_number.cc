/*
 * Reads a leading signed decimal from text, skipping any mix of blanks, tabs and plus signs first.
 * Reading stops at the first non-digit, and empty text gives 0.
 */
#include <cstdint>

#include "job/command_line.h"

namespace tessel {

int16_t parse_number(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '+'))
    ++i;
  bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10 + static_cast<uint32_t>(text[i] - '0');
  if (negative) value = 0u - value;
  // Only the low 16 bits are kept: "70000" gives 4464.
  return static_cast<int16_t>(static_cast<uint16_t>(value));
}

}  // namespace tessel
