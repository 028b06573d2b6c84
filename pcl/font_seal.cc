/*
 * Seals a font by writing, after its first kCrcTag, the CRC-32 of the whole file computed with the
 * eight digit places read as '0', and checks such a seal. seal_at finds the digits, seal_for
 * computes them on a copy, seal writes them and seal_agrees compares.
 */
#include "pcl/font_seal.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "pcl/crc32.h"
#include "pcl/font_format.h"

namespace tessel::pcl {

std::size_t seal_at(std::span<const std::uint8_t> bytes) {
  // Only the first tag in the file counts.
  auto at = std::search(bytes.begin(), bytes.end(), kCrcTag.begin(), kCrcTag.end());
  if (at == bytes.end()) return std::string::npos;
  return static_cast<std::size_t>(at - bytes.begin()) + kCrcTag.size();
}

std::string seal_for(std::span<const std::uint8_t> bytes, std::size_t at) {
  std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
  // If the file ends within the digits, only the bytes that exist are zeroed.
  const std::size_t end = std::min(copy.size(), at + kCrcDigits);
  std::fill(copy.begin() + static_cast<long>(at), copy.begin() + static_cast<long>(end), '0');
  char digits[kCrcDigits + 1];
  // %08X gives upper-case, zero-padded digits: 0x1A2B becomes "00001A2B".
  std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(crc32(copy)));
  return digits;
}

void seal(std::span<std::uint8_t> bytes) {
  // The caller must pass a file whose tag has eight bytes after it; at goes on unchecked.
  const std::size_t at = seal_at(bytes);
  const std::string digits = seal_for(bytes, at);
  std::copy(digits.begin(), digits.end(), bytes.begin() + static_cast<long>(at));
}

bool seal_agrees(std::string_view text) {
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  const std::size_t at = seal_at(bytes);
  if (at == std::string::npos) return true;
  // Fewer than eight bytes after the tag cannot hold a seal.
  if (bytes.size() - at < kCrcDigits) return false;
  return text.substr(at, kCrcDigits) == seal_for(bytes, at);
}

}  // namespace tessel::pcl
