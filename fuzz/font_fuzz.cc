// Arbitrary font files through the checks a font passes before anything
// of it is sent. Checked beyond "no crash":
// - a file whose seal carries the CRC of its bytes is taken;
// - in such a file, any one byte changed outside the tag and its digits is
//   noticed, as the CRC-32 notices every error of one byte.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pcl/command_reader.h"
#include "pcl/font_format.h"
#include "pcl/font_seal.h"

#include "check.h"

namespace pcl = tessel::pcl;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  pcl::download_commands_complete(bytes);
  pcl::seal_agrees(bytes);

  std::vector<uint8_t> font(data, data + size);
  const size_t digits_at = pcl::seal_at(font);
  if (digits_at == std::string::npos || size - digits_at < pcl::kCrcDigits) return 0;
  pcl::seal(font);
  const std::string sealed(font.begin(), font.end());
  CHECK(pcl::seal_agrees(sealed));

  // The byte to change, and how, come from the input's own bytes.
  const size_t tag = digits_at - pcl::kCrcTag.size();
  const size_t at = (data[0] | size_t{data[size - 1]} << 8) % size;
  if (at >= tag && at < digits_at + pcl::kCrcDigits) return 0;
  std::string damaged = sealed;
  damaged[at] = static_cast<char>(damaged[at] ^ (data[size / 2] | 1));
  // The change may make a tag of its own before ours, which is then the one
  // read; only a file whose tag is still ours must be refused.
  if (damaged.find(pcl::kCrcTag) == tag) CHECK(!pcl::seal_agrees(damaged));
  return 0;
}
