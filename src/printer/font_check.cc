#include "printer/font_check.h"

#include <cstdint>
#include <vector>

#include "pcl/crc32.h"
#include "pcl/font_format.h"

namespace tessel {
namespace {

constexpr char kEsc = 27;
// More than any file holds, so that a huge count cannot wrap.
constexpr uint64_t kCountCap = uint64_t{1} << 48;

bool between(char c, char low, char high) { return c >= low && c <= high; }
bool is_digit(char c) { return between(c, '0', '9'); }

// Reads one parameterized escape sequence from pos (just past ESC and its
// parameter character), skipping the data of its commands; false when the
// file ends before the sequence or its data does.
bool skip_sequence(std::string_view bytes, size_t& pos) {
  if (pos < bytes.size() && between(bytes[pos], '`', '~')) ++pos;  // group character
  for (;;) {
    if (pos < bytes.size() && (bytes[pos] == '+' || bytes[pos] == '-')) ++pos;
    uint64_t value = 0;
    for (; pos < bytes.size() && is_digit(bytes[pos]); ++pos)
      if (value < kCountCap) value = value * 10 + static_cast<uint64_t>(bytes[pos] - '0');
    if (pos < bytes.size() && bytes[pos] == '.')
      for (++pos; pos < bytes.size() && is_digit(bytes[pos]); ++pos) {
      }
    if (pos == bytes.size()) return false;
    char letter = bytes[pos++];
    if (letter == 'W' || letter == 'w') {
      if (value > bytes.size() - pos) return false;
      pos += static_cast<size_t>(value);
    }
    // Lower-case letters go on to the next command of the same group.
    if (!between(letter, '`', '~')) return true;
  }
}

}  // namespace

bool download_commands_complete(std::string_view bytes) {
  size_t pos = 0;
  while (pos < bytes.size()) {
    if (bytes[pos++] != kEsc) continue;
    if (pos == bytes.size()) return false;
    char parameter = bytes[pos++];
    if (between(parameter, '!', '/') && !skip_sequence(bytes, pos)) return false;
  }
  return true;
}

// The tag is followed by eight upper-case hex digits: the CRC of the whole
// file with those digits read as "00000000".
bool crc_agrees(std::string_view bytes) {
  size_t tag = bytes.find(pcl::kCrcTag);
  if (tag == std::string_view::npos) return true;
  size_t digits = tag + pcl::kCrcTag.size();
  if (bytes.size() - digits < pcl::kCrcDigits) return false;
  std::vector<uint8_t> copy(bytes.begin(), bytes.end());
  uint32_t stored = 0;
  for (size_t i = digits; i < digits + pcl::kCrcDigits; ++i) {
    char c = bytes[i];
    if (!is_digit(c) && !between(c, 'A', 'F')) return false;
    stored = stored << 4 | static_cast<uint32_t>(is_digit(c) ? c - '0' : c - 'A' + 10);
    copy[i] = '0';
  }
  return pcl::crc32(copy) == stored;
}

}  // namespace tessel
