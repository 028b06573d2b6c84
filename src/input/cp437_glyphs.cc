#include "input/cp437_glyphs.h"

#include <array>
#include <cstddef>

#include "pcl/cp437.h"

namespace tessel {
namespace {

constexpr std::array<uint8_t, kCp437TableEnd> table() {
  std::array<uint8_t, kCp437TableEnd> bytes{};
  for (char32_t c = 32; c < 127; ++c) bytes[c] = static_cast<uint8_t>(c);
  for (size_t i = 0; i < pcl::kHighHalf.size(); ++i)
    bytes[pcl::kHighHalf[i]] = static_cast<uint8_t>(128 + i);
  return bytes;
}

}  // namespace

// Made by the compiler: no code runs at start-up to fill it.
constinit const std::array<uint8_t, kCp437TableEnd> kCp437Bytes = table();

}  // namespace tessel
