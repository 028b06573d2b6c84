#include <gtest/gtest.h>

#include <random>
#include <string>

#include "page/control_bytes.h"

namespace tessel {
namespace {

// Blocks of every byte value in every position: the vector scan must
// agree with the byte-by-byte one, which is what builds without a vector
// unit use.
TEST(ControlBytes, VectorScanAgreesWithTheScalarOne) {
#if !defined(__SSE2__)
  GTEST_SKIP() << "no vector scan in this build";
#else
  std::mt19937 random(437);
  std::string block(kScanBlock, ' ');
  for (int value = 0; value < 256; ++value) {
    for (size_t at = 0; at < kScanBlock; ++at) {
      for (char& b : block) b = static_cast<char>(random() % 256);
      block[at] = static_cast<char>(value);
      ASSERT_EQ(control_bytes_in_block_sse2(block.data()),
                control_bytes_in_block_scalar(block.data()))
          << "byte " << value << " at " << at;
      for (char wanted : {'\t', '\n', static_cast<char>(value)})
        ASSERT_EQ(bytes_equal_in_block_sse2(block.data(), wanted),
                  bytes_equal_in_block_scalar(block.data(), wanted))
            << "byte " << value << " at " << at;
    }
  }
#endif
}

TEST(ControlBytes, ScalarScanMarksExactlyTheBytesBelow32) {
  std::string block(kScanBlock, 'a');
  block[0] = '\0';
  block[3] = 31;
  block[4] = 32;
  block[9] = '\x80';
  block[15] = '\x1b';
  EXPECT_EQ(control_bytes_in_block_scalar(block.data()), (1u << 0) | (1u << 3) | (1u << 15));
  EXPECT_EQ(bytes_equal_in_block_scalar(block.data(), 'a'),
            0xffffu & ~((1u << 0) | (1u << 3) | (1u << 4) | (1u << 9) | (1u << 15)));
}

}  // namespace
}  // namespace tessel
